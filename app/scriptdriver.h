#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <utility>

/// One scripted step of a headless run, as given to --do: a verb and its arguments.
struct ScriptAction {
    QString verb;
    QStringList args; // for "set" and "type": {NAME, TEXT}, TEXT may hold blanks or be empty
};

/// Plays --do actions on the open dialog as a user would: controls are found by their
/// object names and driven with key and mouse events, never with setters behind their
/// backs. Every action waits until the searches in flight have finished reading, so a run
/// gives the same results however fast the machine is. Results and failures are reported
/// to the caller.
class ScriptDriver {
public:
    /// Reads one action; on a malformed action returns nothing and sets `error`.
    static std::optional<ScriptAction> Parse(const QString& text, QString* error);
    /// Every action as its usage and what it does, in a fixed order, for --help.
    static QList<std::pair<QString, QString>> Usages();

    ScriptDriver(QList<ScriptAction> actions, QTextStream& out);

    /// Runs the actions in order on the dialog. Stops at the first one that cannot be
    /// done, or that comes after the dialog has closed (Failed() is then true). When the
    /// actions leave the dialog open, it is closed as with its close box.
    void Run(QDialog& dialog);

    bool Failed() const { return !m_failure.isEmpty(); }
    QString Failure() const { return m_failure; }

private:
    void runOne(QDialog& dialog, const ScriptAction& action);
    void runGridAction(QDialog& dialog, const ScriptAction& action);
    void printLayout(QDialog& dialog);
    /// Lets the event loop run until no grid of the dialog is being ordered.
    static void waitForOrdering(QDialog& dialog);
    void printClipboard();
    QWidget* control(QDialog& dialog, const QString& name) const;
    template <typename T>
    T* control(QDialog& dialog, const QString& name) const;

    QList<ScriptAction> m_actions;
    QTextStream& m_out;
    QString m_failure;
};
