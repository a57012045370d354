#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace com {

/// The registry file that DllRegisterServer writes in place of the Windows registry:
/// a UTF-8 text of sections, each a "[key path]" line followed by "Name=value" lines,
/// like an exported registry key. Sections are replaced or removed whole; every other
/// line of the file (other servers' sections, comments) is kept as it was.
class RegistryFile {
public:
    using Values = QList<QPair<QString, QString>>;

    /// $QIVBILLSELECT_REGISTRY when set, else
    /// <GenericConfigLocation>/QivBillSelect63/registry.ini.
    static QString DefaultPath();

    explicit RegistryFile(QString path);

    /// Reads the file; a missing file is an empty registry. False when it cannot be read.
    bool Load();
    /// Writes the file atomically, creating its folder; a registry left without any
    /// line but blanks is removed instead. False on failure.
    bool Save() const;

    /// Replaces the section of that key path (names compare case-insensitively, as
    /// registry keys do) or appends it.
    void SetSection(const QString& name, const Values& values);
    void RemoveSection(const QString& name);

private:
    struct Section {
        QString name;      // empty for the lines before the first section
        QStringList lines; // header line included
    };
    int indexOf(const QString& name) const;

    QString m_path;
    QList<Section> m_sections;
};

} // namespace com
