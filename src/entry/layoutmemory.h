#pragma once

#include <QString>

class QDialog;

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

    /// Gives the dialog the size and place kept for the kind (moved onto a screen when the
    /// kept place lies off every screen), and each named grid the header kept for it, as
    /// soon as the grid holds the columns kept with it. Asking a grid for its default columns
    /// (FlexGrid::defaultColumnsRequested) gives it back the widths and order it opened with
    /// and forgets what was kept for it.
    static void Restore(QDialog& dialog, int kind);

    /// Keeps the dialog's size and place and the header of each of its shown, named grids
    /// that holds columns, for the kind.
    static void Save(const QDialog& dialog, int kind);
};

} // namespace entry
