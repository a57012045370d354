#pragma once

#include "ado/recordset.h"
#include "common/searchcontrol.h"
#include "pickers/pickerdesign.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace flexgrid {
class FlexGrid;
}
namespace forms {
class NullableDateEdit;
}

namespace pickers {

/// The master-data picker: a filter frame over one master table, a selection grid, a
/// select-all box, OK and Return. One class serves customers, goods, suppliers and stores;
/// a PickerDesign gives the panel, grid columns, statement, key and messages.
///
/// InitControls (and the Clear button) resets the panel and runs the first search; every
/// later filter change searches again. Until then nothing searches and OK, Return and a
/// double-click raise nothing. The results are read from the grid (RusultNo, ResultSQL,
/// ResultTable). Failures are shown in the error box and never thrown.
///
/// Child controls carry the design's object names: txtFilter(0), cmbFilter(1),
/// labFilter(13), cmdClear, cmdOK, VSG, ... Each filter input's dynamic property "Tag"
/// names the column it filters. GUI thread only.
class MasterDataPicker : public common::SearchControl {
    Q_OBJECT
public:
    /// `design` must outlive the picker (the designs are static).
    explicit MasterDataPicker(const PickerDesign& design, QWidget* parent = nullptr);
    ~MasterDataPicker() override;

    QString InitSQL() const { return m_initSQL; }
    /// Stores the host's extra condition in its normalised form.
    void InitSQL(const QString& value);

    /// The trimmed key of the grid's current row; "" when there is none.
    QString RusultNo();
    /// The ticked keys as 'key' items joined by commas; "" when none is ticked.
    QString ResultSQL();
    /// Creates a new result temp table holding the ticked keys (empty when none is ticked)
    /// and returns its name; "" when the grid holds no data or the table could not be made.
    QString ResultTable();

    /// Resets the panel, fills the lookup lists and runs the first search.
    void InitControls();

    const PickerDesign& Design() const { return m_design; }

    /// The user's own choice of PinyinSearch (拼音检索 in the grid's context menu): turns it
    /// on or off, tells the dialog (PinyinSearchChosen) and searches again.
    void ChoosePinyinSearch(bool on);

signals:
    /// The user turned 拼音检索 on or off (ChoosePinyinSearch), for the dialog to remember;
    /// the picker searches again with it right after.
    void PinyinSearchChosen(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void ClearControls() override;
    QString GetCondition(ado::RowPass* pass = nullptr);
    QString buildCondition(ado::RowPass* pass) const;
    void RefreshList() override;
    void showColumnsByCaptions();
    bool handleMainTextKey(int key);

    const PickerDesign& m_design;
    QString m_initSQL;

    QGroupBox* m_frame = nullptr;
    std::vector<QLineEdit*> m_txtFilter;
    std::vector<QComboBox*> m_cmbFilter;
    forms::NullableDateEdit* m_date = nullptr;
    QPushButton* m_cmdClear = nullptr;
    QPushButton* m_cmdFind = nullptr;
    QCheckBox* m_chkAll = nullptr;
    QWidget* m_labCount = nullptr; // the count line
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdExit = nullptr;
    flexgrid::FlexGrid* m_grid = nullptr;
};

} // namespace pickers
