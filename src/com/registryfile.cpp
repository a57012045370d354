/*
 * Keeps an INI-like registry text as a list of sections, each holding its raw lines with its
 * header, so text outside edited sections survives a round trip. Load splits the file into a
 * nameless leading section plus one section per bracketed header. SetSection and RemoveSection
 * edit that list by case-insensitive name. Save joins every section's lines and writes them
 * atomically, or deletes the file when only blanks remain. Load clears the list first, so edits
 * made before it are lost.
 */
#include "com/registryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "qivbillselect/comabi.h"

namespace com {

QString RegistryFile::DefaultPath()
{
    // A non-empty environment value wins; an empty one falls back to the config location.
    const QString fromEnvironment = qEnvironmentVariable(kRegistryEnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/QivBillSelect63/registry.ini");
}

RegistryFile::RegistryFile(QString path) : m_path(std::move(path)) {}

bool RegistryFile::Load()
{
    m_sections.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The nameless first section collects everything before the first header; indexOf never
    // matches it, so SetSection and RemoveSection leave it alone.
    m_sections.append(Section{});
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // A trimmed "[A\B]" starts section "A\B"; "[]" gives an empty name, which indexOf never
        // matches.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            m_sections.append(Section{trimmed.mid(1, trimmed.size() - 2), {}});
        // The header line goes into its own section verbatim, so Save writes it back with its
        // original spacing.
        m_sections.last().lines.append(line);
    }
    // split() leaves one empty piece after the file's last line break.
    if (!lines.isEmpty() && lines.last().isEmpty())
        m_sections.last().lines.removeLast();
    return true;
}

bool RegistryFile::Save() const
{
    QStringList lines;
    bool hasSection = false;
    for (const Section& section : m_sections) {
        lines += section.lines;
        hasSection = hasSection || !section.name.isEmpty();
    }
    // A registry holding only a preamble of blank lines is deleted, but a preamble with a comment
    // keeps the file.
    if (!hasSection && lines.join(QString()).trimmed().isEmpty())
        return !QFile::exists(m_path) || QFile::remove(m_path);

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The trailing newline matches the empty piece Load drops, so a load and save adds no blank
    // line.
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit();
}

void RegistryFile::SetSection(const QString& name, const Values& values)
{
    Section section{name, {QLatin1Char('[') + name + QLatin1Char(']')}};
    for (const auto& [key, value] : values)
        section.lines.append(key + QLatin1Char('=') + value);
    section.lines.append(QString()); // a blank line between sections, as people write them

    const int index = indexOf(name);
    if (index >= 0) {
        m_sections[index] = section;
        return;
    }
    // A blank line is added before the new section only when the previous section does not already
    // end with one.
    if (!m_sections.isEmpty() && !m_sections.last().lines.isEmpty() && !m_sections.last().lines.last().isEmpty())
        m_sections.last().lines.append(QString());
    m_sections.append(section);
}

void RegistryFile::RemoveSection(const QString& name)
{
    if (const int index = indexOf(name); index >= 0)
        m_sections.removeAt(index);
}

int RegistryFile::indexOf(const QString& name) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (!m_sections[i].name.isEmpty() && m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace com
