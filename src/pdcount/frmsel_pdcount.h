#pragma once

#include "common/sharedtickedkeys.h"
#include "entry/dispatch.h"

#include <QString>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class SearchRunner;
}
namespace flexgrid {
class FlexGrid;
}
namespace forms {
class NullableDateEdit;
}

namespace pdcount {

struct PDCountPanel;

/// The process-count search dialog: its own filter panel (sheet number, production order,
/// goods, worker, author, registration and posting dates, posting state), a selection grid
/// of the matching sheets, a select-all box, OK and Return.
///
/// Load resets the panel and runs the first search (the sheets registered from one month
/// back to today); every filter change searches again. OK writes the current sheet, the
/// ticked sheets as a quoted list and a new temp table holding them into the module-wide
/// results; a double-click anywhere on the grid writes the current sheet alone; Return
/// empties the results; the close box leaves them as they were. Failures show the error
/// box and are never thrown.
///
/// Child controls carry the object names scripts and tests use (txtNo, txtProd, txtGoods,
/// txtStuf, txtAdd_User, dtpBegin_Date(0), chkPosted(1), cmdOK, VSG, ...); the dynamic
/// property "Tag" of a date picker, the author box and the posting boxes names their column.
class frmSel_PDCount : public entry::DialogForm {
    Q_OBJECT
public:
    explicit frmSel_PDCount(QWidget* parent = nullptr);

    void Form_Load() override;

    /// The extra condition in its normalised form (" AND (...)" in capitals, or "").
    QString InitSQL() const { return m_initSQL; }
    void InitSQL(const QString& value);
    /// Whether the load has finished: until then searches do nothing.
    bool IsReady() const { return m_ready; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void ClearControls();
    PDCountPanel panelState() const;
    void RefreshList();
    void setHeaders();
    QString GetCurrentNo();
    QString GetResultSQL();
    QString GetResultTable();
    void onOK();
    void onDblClick();
    void onExit();

    bool m_ready = false;
    common::SearchRunner* m_search = nullptr;
    QString m_initSQL;
    /// Where GetResultSQL and GetResultTable read the ticked keys.
    common::SharedTickedKeys m_tickedKeys;

    QGroupBox* m_frame = nullptr;
    QLineEdit* m_txtNo = nullptr;
    QLineEdit* m_txtProd = nullptr;
    QLineEdit* m_txtGoods = nullptr;
    QLineEdit* m_txtStuf = nullptr;
    QLineEdit* m_txtAddUser = nullptr;
    std::array<forms::NullableDateEdit*, 2> m_dtpBegin{};
    std::array<forms::NullableDateEdit*, 2> m_dtpEnd{};
    std::array<QCheckBox*, 2> m_chkPosted{};
    QPushButton* m_cmdClear = nullptr;
    QPushButton* m_cmdSearch = nullptr;
    QCheckBox* m_chkAll = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdExit = nullptr;
    flexgrid::FlexGrid* m_grid = nullptr;
};

} // namespace pdcount
