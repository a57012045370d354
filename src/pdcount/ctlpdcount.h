#pragma once

#include "common/searchcontrol.h"

#include <QString>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace flexgrid {
class FlexGrid;
}
namespace forms {
class NullableDateEdit;
}

namespace pdcount {

struct PDCountPanel;

/// The process-count search control: its own filter panel (sheet number, production order,
/// goods, worker, author, registration and posting dates, posting state), a selection grid
/// of the matching sheets, a select-all box, OK and Return. It fills its dialog
/// (frmSel_PDCount), which passes the connection and the host's settings down and reads the
/// results back, as the other dialogs do with their controls.
///
/// InitControls resets the panel and runs the first search (the sheets registered from one
/// month back to today); every filter change searches again, and so does every change the
/// Clear button makes. The results are read from the grid (RusultID, ResultSQL,
/// ResultTable). Failures show the error box and are never thrown.
///
/// Child controls carry the object names scripts and tests use (txtNo, txtProd, txtGoods,
/// txtStuf, txtAdd_User, dtpBegin_Date(0), chkPosted(1), cmdOK, VSG, ...); the dynamic
/// property "Tag" of a date picker, the author box and the posting boxes names their column.
class CtlPDCount : public common::SearchControl {
    Q_OBJECT
public:
    explicit CtlPDCount(QWidget* parent = nullptr);

    /// The extra condition in its normalised form (" AND (...)" in capitals, or "").
    QString InitSQL() const { return m_initSQL; }
    void InitSQL(const QString& value);

    /// The trimmed sheet number of the grid's current row; "" when there is none.
    QString RusultID();
    /// The ticked sheets as 'number' items joined by commas; "" when none is ticked.
    QString ResultSQL();
    /// Creates a new result temp table holding the ticked sheets and returns its name.
    QString ResultTable();

    /// Resets the panel and runs the first search.
    void InitControls();

    /// The frame follows the form's width and the grid its size (the form's resize rules).
    void FollowForm(const QWidget* form);

private:
    void createControls();
    void connectHandlers();
    void ClearControls() override;
    void RefreshList() override;
    PDCountPanel panelState() const;
    void setHeaders();

    QString m_initSQL;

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
