#pragma once

#include "ado/connection.h"
#include "common/searchrunner.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace flexgrid {
class CellBorderDelegate;
class FlexGrid;
}

namespace material {

/// The material picker: the user searches the material master (m_Material) and collects
/// any number of materials into a second list, the chosen materials, returned as a
/// temp table of their ids.
///
/// Three panels are stacked from the top: picBackTop (the filter frame fraFilter and the
/// result grid vsgRes), the divider picMove, which the mouse drags up and down, and
/// picBackBottom (the move buttons cmdSelect(0)..(3), OK, Return, the progress bar PGB and
/// the chosen grid vsgDes). The class box txtType and the class-number box txtNo open a
/// drop-down list grid vsgSel under them, which shows the entries containing the typed
/// text, also by pinyin. Rows travel between the two grids by the
/// buttons, by double-click and by Page Down; a search never lists a chosen material.
///
/// Every database access runs on the connection given by SetConnection. Failures of the
/// search are dropped silently; those of the lists, moves and handlers are shown in the
/// error box; ResultTable, ResultRs and Material_ID throw theirs to the caller.
class CtlMaterialVer : public QWidget {
    Q_OBJECT
public:
    explicit CtlMaterialVer(QWidget* parent = nullptr);
    ~CtlMaterialVer() override;

    void SetConnection(ado::ConnectionPtr connection);

    /// Creates a new temp table holding the ids of all chosen materials, in list order,
    /// and returns its name; "" (and no table) when nothing is chosen. Throws ado::DbError
    /// or std::exception on failure; a table already made is then dropped again.
    QString ResultTable();
    /// The chosen ids in ascending order, read from a new result temp table (which stays);
    /// nullptr when nothing is chosen. Throws on failure.
    ado::RecordsetPtr ResultRs();
    /// Id of the result grid's current row; 0 when there is none. Throws when the cell
    /// holds no number.
    qint32 Material_ID() const;

    /// The host's extra condition in the form it is appended: "" or " AND (…)", with
    /// TmpQueryTable. written as A.
    QString InitSQL() const { return m_initSQL; }
    void InitSQL(const QString& value);

    bool OKIsVisible() const;
    void OKIsVisible(bool visible);
    bool ExitIsVisible() const;
    void ExitIsVisible(bool visible);

    /// Empties the boxes, styles the grids and runs the first search, which also prepares
    /// the empty chosen grid.
    void InitControls();

    /// Whether InitControls has run: until then no search, list or caption lookup runs.
    bool IsReady() const { return m_ready; }

    /// Whether the number box txtMatNo also finds materials whose name (MatNameShow) matches
    /// the typed text by pinyin initials or full pinyin (common::PinyinRowPass), for a text of
    /// Latin letters alone. Off by default: every statement, trace and result is then as
    /// without it.
    bool PinyinSearch() const { return m_pinyinSearch; }
    void PinyinSearch(bool value) { m_pinyinSearch = value; }
    /// The user's own choice of PinyinSearch (拼音检索 in the result grid's context menu):
    /// turns it on or off, tells the dialog (PinyinSearchChosen) and searches again.
    void ChoosePinyinSearch(bool on);

    /// The smallest size the control takes, in twips.
    static constexpr int kMinWidth = 7605;
    static constexpr int kMinHeight = 6300;

signals:
    void OKClick();
    void ExitClick();
    /// The user turned 拼音检索 on or off (ChoosePinyinSearch), for the dialog to remember.
    void PinyinSearchChosen(bool on);

protected:
    /// Escape that no box took closes the drop-down list when it is open; otherwise it goes
    /// on to the dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectHandlers();

    void ClearFilter();
    void ShowPickList(int mode);
    void RefreshList();
    void searchSteps(common::SearchRunner::Run& run);
    /// The steps of a search on its first screenful; `chosenTable` (the chosen ids) is
    /// dropped at the last one.
    void shapeResults(const ado::RecordsetPtr& result, QString chosenTable, int& line);
    void dropTableQuietly(const QString& name);
    int GetFieldCount();
    void ShowFieldCaptions(flexgrid::FlexGrid& grid, const QString& materialNo);

    /// The condition of the boxes; with PinyinSearch on and a pinyin text in txtMatNo, that
    /// box's clause is left out and `pass` (when given) gets the pass that finds its rows.
    QString searchCondition(ado::RowPass* pass = nullptr) const;
    /// Shows only the rows of the drop-down list whose entries contain `typed` as they are,
    /// by pinyin initials or by full pinyin, and makes the first of them current.
    void narrowPickList(const QString& typed, int keyCol, int nameCol);
    /// The list's current row when it is listed; -1 when no row is.
    int listedListRow() const;
    QString makeIdTable(int rowsPerInsert);
    void dropTable(const QString& name);
    void prepareChosenGrid();
    void showFirstRowCaptions(flexgrid::FlexGrid& grid);
    /// After a failed search: empties the result list and shows the error box with the step.
    void showFailedSearch(const common::Failure& failure);
    /// Empties the result grid without asking the captions of a current row.
    void emptyResults();
    void showCurrentRowCaptions(flexgrid::FlexGrid& grid);
    void onCurrentCellChanged(flexgrid::FlexGrid& grid, int row, int col);
    void onMoveButton(int index);
    void moveRows(flexgrid::FlexGrid& source, flexgrid::FlexGrid& target, bool takeAll, QLabel* label,
                  QProgressBar* progress);
    void confirmListRow(int mode);
    void onListDoubleClicked();
    bool filterBoxKey(QLineEdit* box, int key);
    bool dividerEvent(QEvent* event);
    void stackPanels(int topHeight);
    void fitPanelGrids();
    template <typename Body>
    void guarded(Body body);
    void outlineCurrentCell(flexgrid::FlexGrid& grid);
    ado::Connection& connection() const;

    // State
    bool m_ready = false;
    common::SearchRunner* m_search = nullptr;
    bool m_dragging = false;
    bool m_moving = false; // rows are travelling between the grids
    bool m_pinyinSearch = false;
    QString m_initSQL;
    ado::ConnectionPtr m_connection;
    struct CellPlace {
        int row = -1;
        int col = -1;
    };
    CellPlace m_resCell;
    CellPlace m_desCell;

    // Child controls
    QWidget* m_picBackTop = nullptr;
    QWidget* m_picMove = nullptr;
    QWidget* m_picBackBottom = nullptr;
    QGroupBox* m_fraFilter = nullptr;
    QLineEdit* m_txtMatNo = nullptr;
    QLineEdit* m_txtType = nullptr;
    QLineEdit* m_txtNo = nullptr;
    QLineEdit* m_txtField = nullptr;
    QPushButton* m_cmdClear = nullptr;
    QPushButton* m_cmdFind = nullptr;
    flexgrid::FlexGrid* m_vsgRes = nullptr;
    QLabel* m_labRemark = nullptr;
    std::array<QPushButton*, 4> m_cmdSelect{};
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QProgressBar* m_PGB = nullptr;
    QWidget* m_linSplit = nullptr;
    flexgrid::FlexGrid* m_vsgDes = nullptr;
    flexgrid::FlexGrid* m_vsgSel = nullptr;
    flexgrid::CellBorderDelegate* m_resBorders = nullptr;
    flexgrid::CellBorderDelegate* m_desBorders = nullptr;
};

/// The host's extra condition as the material picker appends it: trimmed, every
/// "TmpQueryTable." (any letter case) written "A.", a leading "AND " dropped, and then
/// " AND (" + the rest + ")"; "" when nothing is left.
QString NormalizeMaterialInitSQL(const QString& value);

} // namespace material
