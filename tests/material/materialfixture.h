#pragma once

#include "ado/connection.h"
#include "common/today.h"
#include "demofixture.h"
#include "errorboxes.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace materialtest {

/// A connection that passes every statement to another one, except the statements a test
/// marks as failing: those throw as the database would.
class FailingConnection : public ado::Connection {
public:
    explicit FailingConnection(ado::ConnectionPtr inner) : m_inner(std::move(inner)) {}

    /// Statements matching the pattern fail from now on; an empty pattern fails none.
    void FailWhen(const QString& pattern) { m_failing = pattern; }
    QString Description() const override { return m_inner->Description(); }

protected:
    ado::RecordsetPtr DoExecute(const QString& sql) override
    {
        if (!m_failing.isEmpty() && QRegularExpression(m_failing).match(sql).hasMatch())
            throw ado::DbError(208, QStringLiteral("Test"), QStringLiteral("对象名无效。"));
        return m_inner->Execute(sql);
    }
    ado::RecordsetPtr DoExecuteSearch(const QString& sql) override
    {
        if (!m_failing.isEmpty() && QRegularExpression(m_failing).match(sql).hasMatch())
            throw ado::DbError(208, QStringLiteral("Test"), QStringLiteral("对象名无效。"));
        return m_inner->ExecuteSearch(sql);
    }

private:
    ado::ConnectionPtr m_inner;
    QString m_failing;
};

/// Types text into an editor as a keyboard and an input method deliver it: one key event
/// per character, carrying the character.
inline void TypeText(QWidget* editor, const QString& text)
{
    for (const QChar ch : text) {
        const int key = ch.unicode() < 0x80 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
    }
}

/// The texts of one column of a grid's data rows, in grid order.
inline QStringList ColumnTexts(const flexgrid::FlexGrid& grid, const QString& key)
{
    QStringList texts;
    const int col = grid.ColIndex(key);
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
        texts << grid.TextMatrix(row, col);
    return texts;
}

/// The headers of the shown data columns.
inline QStringList ShownHeaders(const flexgrid::FlexGrid& grid)
{
    QStringList headers;
    for (int col = grid.FixedCols(); col < grid.Cols(); ++col)
        if (!grid.ColHidden(col))
            headers << grid.TextMatrix(0, col);
    return headers;
}

} // namespace materialtest
