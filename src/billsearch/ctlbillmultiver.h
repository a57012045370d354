#pragma once

#include "billsearch/filterclause.h"
#include "common/searchcontrol.h"
#include "qivbillselect/gbilltype.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace flexgrid {
class FlexGrid;
}
namespace forms {
class NullableDateEdit;
}

namespace billsearch {

struct CatalogueEntry;
struct SlotSetup;

/// The one control through which the user searches and picks bills of every kind: a
/// filter frame with fixed slots, a selection grid, a select-all box, OK and Return.
///
/// Setting BillType applies the kind's catalogue entry (tables, slot tags and captions,
/// lookups, column rules); InitControls clears the panel and runs the first search; every
/// later filter change searches again. The results are read from the grid (RusultID,
/// ResultSQL, ResultTable). Failures are shown in the error box and never thrown, except
/// from BillType.
///
/// Child controls carry the object names the scripts and tests use: txtFilter(0),
/// cmbFilter(1), dtpBegin_Date(0), chkPosted(1), cmdOK, VSG, ... Each filter control's
/// dynamic property "Tag" names the column of the main table it filters.
class CtlBillMultiVer : public common::SearchControl {
    Q_OBJECT
public:
    explicit CtlBillMultiVer(QWidget* parent = nullptr);
    ~CtlBillMultiVer() override;

    ado::RecordsetPtr RecordSet() const { return m_recordSet; }
    void RecordSet(ado::RecordsetPtr recordSet) { m_recordSet = std::move(recordSet); }
    /// The column rules of the kind: an in-memory recordset ColumnName, Caption, IsKey.
    ado::RecordsetPtr Rules() const { return m_rules; }
    void Rules(ado::RecordsetPtr rules) { m_rules = std::move(rules); }
    gBillType BillType() const { return m_billType; }
    /// Stores the kind and applies its catalogue entry. A failure here is thrown.
    void BillType(gBillType kind);
    QString InitSQL() const { return m_initSQL; }
    void InitSQL(const QString& value);
    qint16 KeyColumnLen() const { return m_keyColumnLen; }
    void KeyColumnLen(qint16 value) { m_keyColumnLen = value; }

    /// The trimmed key of the grid's current row; "" when there is none.
    QString RusultID();
    /// The ticked keys as 'key' items joined by commas; "" when none is ticked.
    QString ResultSQL();
    /// Creates a new result temp table holding the ticked keys and returns its name; ""
    /// when the grid holds no data or the table could not be made.
    QString ResultTable();

    /// Resets the panel and runs the first search.
    void InitControls();

    /// The key column of the applied entry.
    QString KeyColumn() const { return m_keyColumn; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void ApplyCatalogueEntry(gBillType kind);
    void applySlot(const SlotSetup& setup);
    void nameDatePickers();
    void ClearControls() override;
    QString GetCondition();
    PanelState panelState() const;
    void RefreshList() override;
    void showColumnsByRules();

    // State
    gBillType m_billType = gBillTypeBack;
    QString m_keyColumn;
    QString m_initSQL;
    qint16 m_keyColumnLen = 30;
    ado::RecordsetPtr m_rules;
    ado::RecordsetPtr m_recordSet;

    // Child controls
    QGroupBox* m_frame = nullptr;
    std::array<QLabel*, 8> m_labFilter{};
    std::array<QLineEdit*, 3> m_txtFilter{};
    QPushButton* m_cmdGoods = nullptr;
    std::array<QComboBox*, 2> m_cmbFilter{};
    std::array<forms::NullableDateEdit*, 3> m_dtpBegin{};
    std::array<forms::NullableDateEdit*, 3> m_dtpEnd{};
    std::array<QLabel*, 3> m_labLine{};
    std::array<QCheckBox*, 2> m_chkPosted{};
    std::array<QCheckBox*, 2> m_chkFinished{};
    QPushButton* m_cmdClear = nullptr;
    QPushButton* m_cmdSearch = nullptr;
    QCheckBox* m_chkAll = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdExit = nullptr;
    flexgrid::FlexGrid* m_grid = nullptr;
};

} // namespace billsearch
