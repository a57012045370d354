#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace forms {

/// Where a window's named controls lie, and whether each can be seen whole: inside its
/// parent's contents rectangle (for a frame, below its caption) and inside the window's
/// client area. Scripts and tests use it to find controls that a window, a frame or a
/// window manager cuts off.
class ControlLayout {
public:
    struct Place {
        QWidget* control = nullptr;
        QRect rect;          ///< relative to the window's client area, in pixels
        bool inside = false; ///< wholly inside its parent's contents and the client area
    };

    /// Every visible control of the window that has an object name, in creation order; Qt's
    /// own inner parts (named "qt_...") and the parts of a composite control (one with a
    /// layout or a focus proxy, such as a date picker) are left out.
    static QList<Place> Places(const QWidget* window);

    /// The part of a parent that its children may cover: for a frame, below its caption.
    static QRect ContentsRect(const QWidget* parent);

    /// Whether a label, button or check box shows its whole caption: the caption's width
    /// and the font's line height fit the room the style leaves for it. True for any other
    /// control.
    static bool CaptionShown(const QWidget* control);
};

} // namespace forms
