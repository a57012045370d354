#pragma once

#include <QString>
#include <optional>

class QDialog;
class QWidget;

namespace entry {

/// Remembers, per user and per kind, how the user left a dialog: its size and place, and for
/// each of its grids the columns' widths, their order and the sort indicator. The filters are
/// never kept: every pick starts with a clear panel.
///
/// The layouts live in LayoutMemory::FilePath() (QSettings, INI format), one group per kind.
/// A grid's header is given back only when its columns are the ones kept with it. A missing,
/// unreadable or corrupted file gives the design layout, and a file that cannot be written
/// keeps nothing; neither says anything to the user. GUI thread only.
class LayoutMemory {
public:
    /// <user configuration directory>/QivBillSelect63/layouts.conf; the directory is
    /// $XDG_CONFIG_HOME (default ~/.config), read at each call.
    static QString FilePath();

    /// Gives the dialog the size and place kept for the kind, and each named grid the header
    /// kept for it, as soon as the grid holds the columns kept with it. A dialog with an
    /// owner window is placed where it was kept relative to the owner (centred over it when
    /// the user did not move it), one without at the place kept on the screen; either way
    /// inside a screen. Asking a grid for its default columns
    /// (FlexGrid::defaultColumnsRequested) gives it back the widths and order it opened with
    /// and forgets what was kept for it.
    static void Restore(QDialog& dialog, int kind, const QWidget* owner);

    /// Keeps the dialog's size and place (also relative to its owner window, when it has
    /// one) and the header of each of its shown, named grids that holds columns, for the kind.
    static void Save(const QDialog& dialog, int kind, const QWidget* owner);

    /// The user's choice of 拼音检索 in a picker grid's menu, for every picker; none when the
    /// user never chose or the file cannot be read.
    static std::optional<bool> PinyinChoice();
    /// Keeps the user's choice of 拼音检索 (nothing when the file cannot be written).
    static void KeepPinyinChoice(bool on);
};

} // namespace entry
