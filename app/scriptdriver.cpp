/*
 * Runs a script of user actions against a live dialog. Parse turns each --do text into a verb and
 * its words, checked against the kActions table. Run, called once the dialog shows, plays the
 * actions in order as mouse clicks and key presses. Before each action Run waits for searches to
 * go idle and grids to finish sorting, and it stops at the first action that throws or finds the
 * dialog closed, keeping the reason in m_failure. runOne dispatches the verbs on controls found by
 * object name and hands the grid verbs to runGridAction; what print, copy, clipboard and layout
 * produce goes to the stream given to the constructor.
 */
#include "scriptdriver.h"

#include "characterkeys.h"
#include "common/searchrunner.h"
#include "flexgrid/flexgrid.h"
#include "forms/combolistwidth.h"
#include "forms/controllayout.h"
#include "forms/nullabledateedit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// The shape of one verb: minArgs and maxArgs bound the count of words after the verb, which Parse
// checks for every verb but set and type; usage and meaning are the two columns that Usages hands
// to the help text.
struct ActionShape {
    int minArgs;
    int maxArgs;
    const char* usage;
    const char* meaning;
};

// The actions in the order --help lists them. "set" and "type" take the rest of the line as
// their text.
const std::pair<const char*, ActionShape> kActions[] = {
    {"set", {1, 2, "set NAME TEXT", "type TEXT into a text box or an editable combo"}},
    {"type", {1, 2, "type NAME TEXT", "type TEXT key by key, 30 ms apart on a timer, like a fast typist"}},
    {"choose", {2, 2, "choose NAME INDEX", "click item INDEX (0 = first) in a combo's list"}},
    {"check", {2, 2, "check NAME on|off", "click a check box until it is on or off"}},
    {"date", {2, 2, "date NAME YYYY-MM-DD|none", "tick a date picker and type the date, or clear it"}},
    {"click", {1, 1, "click NAME", "click a button"}},
    {"key", {2, 2, "key NAME KEY", "press KEY on a control (Enter, Space, Tab, Up, Down, PageDown, Home, ...)"}},
    {"select", {2, 2, "select GRID ROW[-ROW]", "highlight grid rows with the keyboard (1 = first data row)"}},
    {"release",
     {1, 1, "release GRID",
      "press and release the left mouse button on the grid's current row, Shift held so the highlighted rows stay"}},
    {"header", {2, 2, "header GRID COL", "click the header of grid column COL (1 = first data column): it sorts"}},
    {"drag",
     {3, 3, "drag GRID COL PIXELS", "drag the right border of grid column COL's header by PIXELS (negative: left)"}},
    {"copy", {1, 1, "copy GRID", "press Ctrl+C on the grid and print what it put on the clipboard"}},
    {"menu", {2, 2, "menu GRID TEXT", "open the grid's context menu with the Menu key and click the item TEXT"}},
    {"clipboard", {0, 0, "clipboard", "print the text on the clipboard"}},
    {"dblclick", {2, 2, "dblclick GRID ROW", "double-click a grid row"}},
    {"fit", {2, 2, "fit GRID COL", "double-click the right border of column COL's header: fit it to its content"}},
    {"print", {1, 1, "print GRID", "print the header and visible cells, tab-separated"}},
    {"shot", {1, 1, "shot FILE.png", "save a picture of the dialog"}},
    {"drop", {1, 1, "drop NAME", "open a combo's list or a date picker's calendar, as Alt+Down does"}},
    {"screen",
     {1, 1, "screen FILE.png", "save a picture of the window as the screen shows it: its frame and an open list too"}},
    {"layout",
     {0, 0, "layout",
      "print each visible named control: LAYOUT NAME X Y W H inside=yes|no; each combo's list: POPUP NAME "
      "WIDTH WIDEST; each shown grid column: COLUMN GRID INDEX WIDTH HEADER left|right|center; MINSIZE W H"}},
    {"resize", {2, 2, "resize WIDTH HEIGHT", "drag the window to this outer size in pixels"}},
    {"wait", {1, 1, "wait MILLISECONDS", "let the dialog run on its own for a while (to watch a run)"}},
    {"ok", {0, 0, "ok", "click OK"}},
    {"exit", {0, 0, "exit", "click Return"}},
    {"close", {0, 0, "close", "the window's close box"}},
    {"await", {1, 1, "await FILE", "wait until FILE exists (to act in step with another program)"}},
};

const QHash<QString, ActionShape>& shapes()
{
    // Built once, on the first call, from kActions. A QHash keeps no insertion order, so the
    // action list in Parse's error message comes in hash order, unlike Usages, which walks
    // kActions in table order.
    static const QHash<QString, ActionShape> table = [] {
        QHash<QString, ActionShape> byVerb;
        for (const auto& [verb, shape] : kActions)
            byVerb.insert(QLatin1String(verb), shape);
        return byVerb;
    }();
    return table;
}

const QHash<QString, Qt::Key>& keyNames()
{
    // Key names are in lower case; Parse checks the key word lowered and runOne looks it up the
    // same way, so "PageDown" and "pagedown" both give Key_PageDown. Enter and Return both map to
    // Key_Return.
    static const QHash<QString, Qt::Key> table = {
        {QStringLiteral("enter"), Qt::Key_Return},  {QStringLiteral("return"), Qt::Key_Return},
        {QStringLiteral("space"), Qt::Key_Space},   {QStringLiteral("pagedown"), Qt::Key_PageDown},
        {QStringLiteral("pageup"), Qt::Key_PageUp}, {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("up"), Qt::Key_Up},         {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("left"), Qt::Key_Left},     {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("home"), Qt::Key_Home},     {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("escape"), Qt::Key_Escape},
    };
    return table;
}

// Types text into the focused editor one character at a time, as a keyboard does.
void typeText(QWidget* editor, const QString& text)
{
    editor->setFocus(Qt::OtherFocusReason);
    // Ctrl+A then Delete empties the box first, so the typed text replaces its content; an empty
    // TEXT just leaves the box empty.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    // Each character, a surrogate pair as one, is sent synchronously, with no event loop turning
    // between them, unlike typeOnTimer.
    for (const QString& character : TypedCharacters(text))
        SendCharacterKey(editor, character);
}

// Types the text the way a fast typist does: the box is emptied as "set" empties it, then
// one key every kTypingIntervalMs, each delivered by a timer whatever is running (a search
// reading, its engine working), until the last one.
constexpr int kTypingIntervalMs = 30;

void typeOnTimer(QWidget* editor, const QString& text)
{
    editor->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    const QStringList characters = TypedCharacters(text);
    // With nothing to type it returns at once rather than running the loop for one timer tick.
    if (characters.isEmpty())
        return;
    // A local event loop keeps the dialog running while the timer feeds keys; the lambda's
    // by-reference captures stay valid because exec blocks until the last key quits it. Example:
    // "abc" sends a, b and c on ticks at about 30, 60 and 90 ms, and the third tick stops the
    // timer and ends the loop.
    QEventLoop typing;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    qsizetype next = 0;
    QObject::connect(&keys, &QTimer::timeout, &typing, [&] {
        if (next < characters.size())
            SendCharacterKey(editor, characters[next++]);
        if (next == characters.size()) {
            keys.stop();
            typing.quit();
        }
    });
    keys.start(kTypingIntervalMs);
    typing.exec();
}

} // namespace

// Keeps the kActions order, the order the help text shows.
QList<std::pair<QString, QString>> ScriptDriver::Usages()
{
    QList<std::pair<QString, QString>> usages;
    for (const auto& [verb, shape] : kActions)
        usages.append({QLatin1String(shape.usage), QLatin1String(shape.meaning)});
    return usages;
}

std::optional<ScriptAction> ScriptDriver::Parse(const QString& text, QString* error)
{
    // The verb is the first blank-separated word, lowered, so "SET" and "set" match; an empty or
    // all-blank text gives an empty verb and the unknown-action error.
    const QString trimmed = text.trimmed();
    const QString verb = trimmed.section(QLatin1Char(' '), 0, 0).toLower();
    const auto shape = shapes().constFind(verb);
    if (shape == shapes().cend()) {
        *error = QStringLiteral("unknown action \"%1\"; actions: %2")
                     .arg(trimmed, QStringList(shapes().keys()).join(QStringLiteral(", ")));
        return std::nullopt;
    }
    ScriptAction action{verb, {}};
    if (verb == QLatin1String("set") || verb == QLatin1String("type")) {
        // set NAME TEXT: the text is everything after the name's following blank, to the last
        // character, trailing blanks included (a key stored with blanks is typed with them).
        qsizetype start = 0;
        // The leading blanks of the raw text are skipped by hand, because the text after the name
        // must keep its trailing blanks, which trimmed has lost.
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        // One character past the verb is the single blank before the name. Example: "set
        // txtFilter(0) ab " gives the args txtFilter(0) and "ab "; "set txtFilter(0)" gives the
        // name and an empty text, which empties the box; "set" alone leaves no name and is
        // refused.
        const QString rest = text.mid(start + verb.size() + 1);
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        action.args = blank < 0 ? QStringList{rest, QString()} : QStringList{rest.left(blank), rest.mid(blank + 1)};
        if (action.args[0].isEmpty()) {
            *error = QStringLiteral("action \"%1\" needs: %2").arg(trimmed, QLatin1String(shape->usage));
            return std::nullopt;
        }
        return action;
    }
    // Other verbs split on blanks, a run of blanks counting as one, and drop the verb; the word
    // count must fall within the verb's shape, so "click" alone or "click a b" is refused.
    action.args = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
    if (action.args.size() < shape->minArgs || action.args.size() > shape->maxArgs) {
        *error = QStringLiteral("action \"%1\" needs: %2").arg(trimmed, QLatin1String(shape->usage));
        return std::nullopt;
    }
    // Key names are checked here, before anything runs, so runOne's lookup never meets an unknown
    // name.
    if (verb == QLatin1String("key") && !keyNames().contains(action.args[1].toLower())) {
        *error = QStringLiteral("unknown key \"%1\"; keys: %2")
                     .arg(action.args[1], QStringList(keyNames().keys()).join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return action;
}

// Keeps a reference to out, so the stream must outlive the driver.
ScriptDriver::ScriptDriver(QList<ScriptAction> actions, QTextStream& out) : m_actions(std::move(actions)), m_out(out) {}

// The untyped form: any visible widget with that name.
QWidget* ScriptDriver::control(QDialog& dialog, const QString& name) const { return control<QWidget>(dialog, name); }

template <typename T>
T* ScriptDriver::control(QDialog& dialog, const QString& name) const
{
    // findChild searches the whole widget tree below the dialog by object name and takes the first
    // match. The checks run in the order missing, wrong type, hidden; each is thrown as a
    // runtime_error that Run turns into the failure text.
    QWidget* widget = dialog.findChild<QWidget*>(name);
    if (!widget)
        throw std::runtime_error(QStringLiteral("no control named \"%1\"").arg(name).toStdString());
    T* typed = qobject_cast<T*>(widget);
    if (!typed)
        throw std::runtime_error(QStringLiteral("control \"%1\" is a %2")
                                     .arg(name, QLatin1String(widget->metaObject()->className()))
                                     .toStdString());
    if (!widget->isVisible())
        throw std::runtime_error(QStringLiteral("control \"%1\" is hidden").arg(name).toStdString());
    return typed;
}

void ScriptDriver::Run(QDialog& dialog)
{
    // A user works in an active window: focus and keys go where they would.
    dialog.activateWindow();
    // A dialog that never becomes active is only noted on the output, and the script still runs.
    if (!QTest::qWaitForWindowActive(&dialog))
        m_out << "note: the dialog did not become the active window" << Qt::endl;
    for (const ScriptAction& action : std::as_const(m_actions)) {
        // A script acts on what a search shows once it has shown all of it, ordered, and
        // the views following it (the count line) have caught up.
        common::SearchRunner::WaitUntilIdle();
        waitForOrdering(dialog);
        QApplication::processEvents();
        // An action the dialog is no longer there for is not silently dropped.
        if (!dialog.isVisible()) {
            // Example: "choose cmbFilter(1) 2" after the dialog has closed fails as "choose
            // cmbFilter(1) 2: the dialog has already closed"; for a verb without words the join
            // leaves a trailing blank, which trimmed removes.
            m_failure =
                QStringLiteral("%1: the dialog has already closed")
                    .arg(QStringList{action.verb, action.args.join(QLatin1Char(' '))}.join(QLatin1Char(' ')).trimmed());
            // The first failure stops the run: later actions are skipped and only this reason is
            // kept.
            break;
        }
        try {
            runOne(dialog, action);
        } catch (const std::exception& error) {
            // A thrown error becomes "verb: message", for example click: no control named "cmdGo".
            m_failure = QStringLiteral("%1: %2").arg(action.verb, QString::fromUtf8(error.what()));
            break;
        }
        QApplication::processEvents();
    }
    // After the last action or a failure, a script that ended without ok, exit or close still has
    // its dialog closed here.
    common::SearchRunner::WaitUntilIdle();
    if (dialog.isVisible())
        dialog.close();
}

namespace {

// Waits, the dialog staying live, until another program creates the file (at most a minute).
void awaitFile(const QString& path)
{
    // Polls every 20 ms, processing events between checks so the dialog stays responsive, for at
    // most 60000 ms; then it throws and the run fails.
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            throw std::runtime_error(QStringLiteral("\"%1\" did not appear within a minute").arg(path).toStdString());
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

} // namespace

void ScriptDriver::runOne(QDialog& dialog, const ScriptAction& action)
{
    const QString& verb = action.verb;
    if (verb == QLatin1String("set")) {
        QWidget* widget = control(dialog, action.args[0]);
        // An editable combo is typed into through its line edit; a combo without one is no
        // QLineEdit either and is refused.
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
            typeText(combo->lineEdit(), action.args[1]);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            typeText(edit, action.args[1]);
        else
            throw std::runtime_error(
                QStringLiteral("control \"%1\" takes no typing").arg(action.args[0]).toStdString());
    } else if (verb == QLatin1String("type")) {
        QWidget* widget = control(dialog, action.args[0]);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
            typeOnTimer(combo->lineEdit(), action.args[1]);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            typeOnTimer(edit, action.args[1]);
        else
            throw std::runtime_error(
                QStringLiteral("control \"%1\" takes no typing").arg(action.args[0]).toStdString());
    } else if (verb == QLatin1String("choose")) {
        auto* combo = control<QComboBox>(dialog, action.args[0]);
        bool ok = false;
        // INDEX counts from 0 over the combo's items; "2" on a combo of two items is refused, with
        // the count in the message.
        const int index = action.args[1].toInt(&ok);
        if (!ok || index < 0 || index >= combo->count())
            throw std::runtime_error(QStringLiteral("combo \"%1\" has no item %2 (it has %3)")
                                         .arg(action.args[0], action.args[1])
                                         .arg(combo->count())
                                         .toStdString());
        combo->setFocus(Qt::MouseFocusReason);
        combo->showPopup();
        // Running events lets the shown popup lay out before the item's rectangle is read.
        QApplication::processEvents();
        QAbstractItemView* view = combo->view();
        const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
        view->scrollTo(item);
        const QPoint at = view->visualRect(item).center();
        // Moving the mouse first gives the view the hover a hand would, then the click lands on
        // the item's centre.
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else if (verb == QLatin1String("check")) {
        auto* box = control<QCheckBox>(dialog, action.args[0]);
        // Only "on", in any case, means on; "off" and any other word mean off. No click is made
        // when the box is already as wanted.
        const bool wanted = action.args[1].compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        if (box->isChecked() != wanted)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    } else if (verb == QLatin1String("date")) {
        auto* picker = control<forms::NullableDateEdit>(dialog, action.args[0]);
        const bool none = action.args[1].compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
        const QDate date = QDate::fromString(action.args[1], Qt::ISODate);
        if (!none && !date.isValid())
            throw std::runtime_error(
                QStringLiteral("\"%1\" is no date (YYYY-MM-DD or none)").arg(action.args[1]).toStdString());
        QCheckBox* box = picker->CheckBox();
        // The box is clicked when its state disagrees: ticked while clearing to none, or unticked
        // while setting a date.
        if (box->isChecked() == none)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        if (!none) {
            // Type the date section by section, as a user types into the field.
            QDateEdit* field = picker->DateField();
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(field, Qt::Key_Home);
            // The date is typed as its dash-separated parts in year, month, day order, each into
            // the section selected for it.
            const QStringList parts = action.args[1].split(QLatin1Char('-'));
            for (int i = 0; i < 3; ++i) {
                field->setSelectedSection(i == 0   ? QDateTimeEdit::YearSection
                                          : i == 1 ? QDateTimeEdit::MonthSection
                                                   : QDateTimeEdit::DaySection);
                QTest::keyClicks(field, parts[i]);
            }
            QTest::keyClick(field, Qt::Key_Return);
            // Value is read back and compared, so a date the picker does not end up holding fails
            // the action, naming what the field shows.
            if (picker->Value() != date)
                throw std::runtime_error(QStringLiteral("the picker \"%1\" did not take %2 (it shows %3)")
                                             .arg(action.args[0], action.args[1], field->date().toString(Qt::ISODate))
                                             .toStdString());
        }
    } else if (verb == QLatin1String("click")) {
        auto* button = control<QAbstractButton>(dialog, action.args[0]);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    } else if (verb == QLatin1String("key")) {
        QWidget* widget = control(dialog, action.args[0]);
        widget->setFocus(Qt::OtherFocusReason);
        // The key name was checked by Parse, so the lookup finds it; no modifier is held.
        QTest::keyClick(widget, keyNames().value(action.args[1].toLower()));
    } else if (verb == QLatin1String("shot")) {
        // grab paints the dialog's client area only; screen takes the frame and any open popup.
        if (!dialog.grab().save(action.args[0]))
            throw std::runtime_error(QStringLiteral("cannot write \"%1\"").arg(action.args[0]).toStdString());
    } else if (verb == QLatin1String("drop")) {
        QWidget* widget = control(dialog, action.args[0]);
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* picker = qobject_cast<forms::NullableDateEdit*>(widget)) {
            QTest::keyClick(picker->DateField(), Qt::Key_Down, Qt::AltModifier);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->showPopup();
        } else {
            throw std::runtime_error(
                QStringLiteral("control \"%1\" drops nothing down").arg(action.args[0]).toStdString());
        }
        QTest::qWait(200); // the list or calendar is drawn
    } else if (verb == QLatin1String("screen")) {
        QTest::qWait(200);
        // The window with its frame, and an open list or calendar reaching out of it.
        QRect area = dialog.frameGeometry();
        // The active popup may reach outside the window, so its frame is united with the window's;
        // both are top-level screen rectangles, and grabWindow(0, ...) copies that area of the
        // screen.
        if (const QWidget* popup = QApplication::activePopupWidget())
            area |= popup->frameGeometry();
        QScreen* screen = dialog.screen();
        if (!screen || !screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(action.args[0]))
            throw std::runtime_error(QStringLiteral("cannot write \"%1\"").arg(action.args[0]).toStdString());
    } else if (verb == QLatin1String("layout")) {
        printLayout(dialog);
    } else if (verb == QLatin1String("resize")) {
        // As a user dragging the window's edge: the outer size in pixels.
        bool okWidth = false;
        bool okHeight = false;
        const int width = action.args[0].toInt(&okWidth);
        const int height = action.args[1].toInt(&okHeight);
        if (!okWidth || !okHeight || width <= 0 || height <= 0)
            throw std::runtime_error(
                QStringLiteral("\"%1 %2\" is no size in pixels").arg(action.args[0], action.args[1]).toStdString());
        // The frame size is the outer size minus the client size. Example: with a 16 by 39 frame,
        // resize 800 600 gives the client 784 by 561.
        const QSize frame = dialog.frameGeometry().size() - dialog.size();
        dialog.resize(width - frame.width(), height - frame.height());
    } else if (verb == QLatin1String("wait")) {
        bool ok = false;
        const int milliseconds = action.args[0].toInt(&ok);
        if (!ok || milliseconds < 0)
            throw std::runtime_error(
                QStringLiteral("\"%1\" is no time in milliseconds").arg(action.args[0]).toStdString());
        // qWait keeps processing events, so the dialog stays live during the wait.
        QTest::qWait(milliseconds);
    } else if (verb == QLatin1String("ok")) {
        // ok and exit find their buttons by the fixed names cmdOK and cmdExit, which must be
        // visible like any other control.
        auto* button = control<QAbstractButton>(dialog, QStringLiteral("cmdOK"));
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    } else if (verb == QLatin1String("exit")) {
        auto* button = control<QAbstractButton>(dialog, QStringLiteral("cmdExit"));
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    } else if (verb == QLatin1String("close")) {
        dialog.close();
    } else if (verb == QLatin1String("await")) {
        awaitFile(action.args[0]);
    } else if (verb == QLatin1String("clipboard")) {
        printClipboard();
    } else {
        // Every other verb Parse accepts is a grid verb (select, release, header, drag, fit, copy,
        // menu, dblclick, print), all handled by runGridAction.
        runGridAction(dialog, action);
    }
}

namespace {

// The centre of a grid cell in the viewport, scrolled into view first.
QPoint cellCentre(flexgrid::FlexGrid& grid, int row, int col)
{
    // row and col are grid coordinates, fixed rows and columns included, while the model holds
    // only the rest. Example: with one fixed row and one fixed column, grid cell (3, 2) is model
    // index (2, 1). scrollTo comes first so visualRect gives a point inside the viewport.
    const QModelIndex index = grid.model()->index(row - grid.FixedRows(), col - grid.FixedCols());
    grid.scrollTo(index);
    return grid.visualRect(index).center();
}

// The first shown data column, where a click lands on text rather than on a tick box.
int firstShownColumn(const flexgrid::FlexGrid& grid)
{
    // The tick column is skipped as well as hidden ones; when every data column is one or the
    // other, the first data column index is returned anyway.
    const int tick = grid.ColIndex(flexgrid::kTickKey);
    for (int col = grid.FixedCols(); col < grid.Cols(); ++col)
        if (!grid.ColHidden(col) && col != tick)
            return col;
    return grid.FixedCols();
}

std::pair<int, int> rowRange(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    bool ok1 = false;
    // ok2 starts true so that a single number, which has no second part to read, passes. Example:
    // "3" gives 3 to 3 and "2-5" gives 2 to 5; "5-2", "0", "-1" and "1-2-3" are refused.
    bool ok2 = true;
    const int first = parts[0].toInt(&ok1);
    const int last = parts.size() > 1 ? parts[1].toInt(&ok2) : first;
    if (parts.size() > 2 || !ok1 || !ok2 || first < 1 || last < first)
        throw std::runtime_error(
            QStringLiteral("\"%1\" is no row or row range (1 = first data row)").arg(text).toStdString());
    return {first, last};
}

void checkRow(const flexgrid::FlexGrid& grid, int row)
{
    // row is a grid row, fixed rows included; the message counts data rows only, Rows minus
    // FixedRows.
    if (row >= grid.Rows())
        throw std::runtime_error(QStringLiteral("the grid has no row %1 (it has %2 data rows)")
                                     .arg(row)
                                     .arg(grid.Rows() - grid.FixedRows())
                                     .toStdString());
}

} // namespace

void ScriptDriver::waitForOrdering(QDialog& dialog)
{
    const auto ordering = [&dialog] {
        // The grids are found anew on each check, so one added while waiting is seen too.
        const QList<flexgrid::FlexGrid*> grids = dialog.findChildren<flexgrid::FlexGrid*>();
        return std::any_of(grids.begin(), grids.end(), [](const flexgrid::FlexGrid* grid) {
            return grid->GetSortState() == flexgrid::FlexGrid::SortState::Sorting;
        });
    };
    // Waits with no time limit, processing events, while any grid on the dialog reports Sorting.
    while (ordering())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void ScriptDriver::printClipboard()
{
    const QString text = QApplication::clipboard()->text();
    m_out << text;
    // A newline is added only when the text lacks one, so each printout ends a line; an empty
    // clipboard prints nothing.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        m_out << '\n';
    m_out.flush();
}

void ScriptDriver::runGridAction(QDialog& dialog, const ScriptAction& action)
{
    auto* grid = control<flexgrid::FlexGrid>(dialog, action.args[0]);
    const QString& verb = action.verb;
    if (verb == QLatin1String("select")) {
        // As the keyboard does: to the first row with Down, then Shift+Down to the last.
        const auto [first, last] = rowRange(action.args[1]);
        // Only the range's end is checked against the grid; rowRange already holds first at most
        // last.
        checkRow(*grid, last);
        grid->setFocus(Qt::OtherFocusReason);
        // Ctrl+Home starts from the top. Each loop is bounded by the row count, so a grid whose
        // current row stops moving cannot hold the script. Example: select VSG 2-4 presses Down
        // until row 2, then Shift+Down twice to row 4.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        for (int steps = 0; grid->Row() < first && steps < grid->Rows(); ++steps)
            QTest::keyClick(grid, Qt::Key_Down);
        for (int steps = 0; grid->Row() < last && steps < grid->Rows(); ++steps)
            QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    } else if (verb == QLatin1String("release")) {
        // A click on a data row; Shift keeps the rows highlighted from the anchor to it.
        const int row = grid->Row() >= grid->FixedRows() ? grid->Row() : grid->FixedRows();
        // When the current row is a fixed row the first data row is used; a grid with no data rows
        // is clicked at its viewport's centre.
        const QPoint at = grid->Rows() > grid->FixedRows() ? cellCentre(*grid, row, firstShownColumn(*grid))
                                                           : grid->viewport()->rect().center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
    } else if (verb == QLatin1String("header") || verb == QLatin1String("drag") || verb == QLatin1String("fit")) {
        bool ok = false;
        const int col = action.args[1].toInt(&ok);
        // COL is a grid column, fixed columns included; it must be a data column and shown.
        if (!ok || col < grid->FixedCols() || col >= grid->Cols() || grid->ColHidden(col))
            throw std::runtime_error(
                QStringLiteral("the grid has no shown column %1").arg(action.args[1]).toStdString());
        QHeaderView* header = grid->horizontalHeader();
        const int section = col - grid->FixedCols();
        // Scrolls horizontally to the column while keeping the top row, so the section's header is
        // in view; a grid without data rows has no cell to scroll to.
        if (grid->Rows() > grid->FixedRows())
            grid->scrollTo(grid->model()->index(grid->TopRow() - grid->FixedRows(), section));
        const int left = header->sectionViewportPosition(section);
        const int y = header->height() / 2;
        // The border is grabbed a pixel inside the column, as a hand does.
        const QPoint border(left + header->sectionSize(section) - 1, y);
        if (verb == QLatin1String("header")) {
            const QPoint at(left + header->sectionSize(section) / 2, y);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else if (verb == QLatin1String("fit")) {
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, border);
        } else {
            const int pixels = action.args[2].toInt(&ok);
            if (!ok)
                throw std::runtime_error(
                    QStringLiteral("\"%1\" is no number of pixels").arg(action.args[2]).toStdString());
            // Example: a column at 50 px and 100 wide gives a border at 149; drag 40 presses
            // there, moves to 169, then to 189, and releases, passing through a middle point as a
            // hand does.
            const QPoint to = border + QPoint(pixels, 0);
            QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, border);
            QTest::mouseMove(header->viewport(), border + QPoint(pixels / 2, 0));
            QTest::mouseMove(header->viewport(), to);
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        }
        // A header click can start a sort, so the action waits for every grid to finish ordering
        // before the next action.
        QApplication::processEvents();
        waitForOrdering(dialog);
    } else if (verb == QLatin1String("copy")) {
        grid->setFocus(Qt::OtherFocusReason);
        // Clearing first means a Ctrl+C that puts nothing on the clipboard prints nothing instead
        // of older text.
        QApplication::clipboard()->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        printClipboard();
    } else if (verb == QLatin1String("menu")) {
        grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(grid, Qt::Key_Menu);
        QMenu* menu = grid->contextMenu();
        // If the menu is not visible within 2000 ms the action fails.
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            throw std::runtime_error("the grid's context menu did not open");
        QAction* item = nullptr;
        // Items match by text with the & marks removed, exactly and with case; separators are
        // skipped, and among equal texts the last one wins. A missing or disabled item closes the
        // menu before failing, so no popup is left open.
        for (QAction* candidate : menu->actions())
            if (!candidate->isSeparator() && candidate->text().remove(QLatin1Char('&')) == action.args[1])
                item = candidate;
        if (!item || !item->isEnabled()) {
            menu->close();
            throw std::runtime_error(
                QStringLiteral("the context menu has no item \"%1\" to take").arg(action.args[1]).toStdString());
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
        QApplication::processEvents();
    } else if (verb == QLatin1String("dblclick")) {
        // Only the range's first row is used: "3-5" double-clicks row 3.
        const auto [row, unused] = rowRange(action.args[1]);
        Q_UNUSED(unused);
        checkRow(*grid, row);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           cellCentre(*grid, row, firstShownColumn(*grid)));
    } else if (verb == QLatin1String("print")) {
        common::SearchRunner::FinishReadOf(*grid);
        // Fixed rows are printed even when hidden; hidden data rows and hidden columns are
        // skipped, and fixed columns are never printed.
        for (int row = 0; row < grid->Rows(); ++row) {
            if (row >= grid->FixedRows() && grid->RowHidden(row))
                continue;
            QStringList cells;
            for (int col = grid->FixedCols(); col < grid->Cols(); ++col)
                if (!grid->ColHidden(col))
                    cells << grid->TextMatrix(row, col);
            m_out << cells.join(QLatin1Char('\t')) << '\n';
        }
        m_out.flush();
    }
}

// Pixels relative to the client area; inside=no marks a control that its frame or the window
// cuts off.
void ScriptDriver::printLayout(QDialog& dialog)
{
    // Places is read once and walked three times, so all LAYOUT lines come first, then POPUP, then
    // COLUMN, then MINSIZE.
    const QList<forms::ControlLayout::Place> places = forms::ControlLayout::Places(&dialog);
    for (const forms::ControlLayout::Place& place : places) {
        const QRect& r = place.rect;
        m_out << "LAYOUT " << place.control->objectName() << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' '
              << r.height() << " inside=" << (place.inside ? "yes" : "no") << '\n';
    }
    // Each combo's list as it opens, against the text width of its widest item.
    for (const forms::ControlLayout::Place& place : places)
        if (auto* combo = qobject_cast<QComboBox*>(place.control))
            m_out << "POPUP " << combo->objectName() << ' ' << forms::OpenedListWidth(*combo) << ' '
                  << forms::WidestItemWidth(*combo) << '\n';
    // Each shown grid column: its width, its caption's text width and its alignment.
    for (const forms::ControlLayout::Place& place : places) {
        auto* grid = qobject_cast<flexgrid::FlexGrid*>(place.control);
        if (!grid)
            continue;
        for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
            if (grid->ColHidden(col))
                continue;
            const Qt::Alignment align = grid->ColAlignment(col);
            // Right alignment wins over centre; anything else prints as left.
            const char* side = align & Qt::AlignRight ? "right" : align & Qt::AlignHCenter ? "center" : "left";
            // The index printed is the grid column, fixed columns included, while the width is
            // read from header section col minus FixedCols.
            m_out << "COLUMN " << grid->objectName() << ' ' << col << ' '
                  << grid->horizontalHeader()->sectionSize(col - grid->FixedCols()) << ' ' << grid->HeaderTextWidth(col)
                  << ' ' << side << '\n';
        }
    }
    // The smallest outer size the window can be given.
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    // The minimum client size plus the frame gives an outer size, the same measure resize takes.
    const QSize minimum = dialog.minimumSize() + frame;
    m_out << "MINSIZE " << minimum.width() << ' ' << minimum.height() << '\n';
    m_out.flush();
}
