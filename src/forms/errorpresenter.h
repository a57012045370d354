#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QMessageBox;
class QWidget;

namespace forms {

/// Shows the error box. The default presenter opens a modal critical QMessageBox with an
/// OK button; scripted runs and tests install a RecordingPresenter, which never blocks.
class ErrorPresenter {
public:
    virtual ~ErrorPresenter();
    /// Shows the whole text.
    virtual void Present(const QString& caption, const QString& text) = 0;
    /// Shows a box whose whole text is `text`. A box a person reads on screen may show
    /// `shownText` instead (the text without what is only of use to whoever mends the fault)
    /// and keep `details` behind a button; by default the whole text is shown.
    virtual void PresentWithDetails(const QString& caption, const QString& text, const QString& shownText,
                                    const QString& details);
};

/// The box the default presenter shows, in the component's language: the stop (critical)
/// icon, the caption and text as given, one button "确定" (Enter and Escape close it), a
/// title bar with a close box only, and Han characters in Simplified Chinese forms. With
/// details, a button "显示详细信息..." unfolds them below the text.
std::unique_ptr<QMessageBox> MakeErrorMessageBox(const QString& caption, const QString& text, QWidget* parent,
                                                 const QString& details = {});

class MessageBoxPresenter : public ErrorPresenter {
public:
    void Present(const QString& caption, const QString& text) override;
    /// Shows shownText, and details behind the details button.
    void PresentWithDetails(const QString& caption, const QString& text, const QString& shownText,
                            const QString& details) override;
};

/// Keeps every box it was asked to show, in order, and shows none.
class RecordingPresenter : public ErrorPresenter {
public:
    struct Box {
        QString caption;
        QString text;      // the whole text
        QString shownText; // what a box on screen shows (the whole text when it has no details)
        QString details;   // what it keeps behind its details button
    };
    void Present(const QString& caption, const QString& text) override;
    void PresentWithDetails(const QString& caption, const QString& text, const QString& shownText,
                            const QString& details) override;
    QList<Box> boxes;
};

/// The presenter in use (a MessageBoxPresenter until another is installed).
ErrorPresenter& CurrentErrorPresenter();
/// Installs a presenter; returns the previous one. Pass nullptr to go back to the default.
std::unique_ptr<ErrorPresenter> SetErrorPresenter(std::unique_ptr<ErrorPresenter> presenter);

} // namespace forms
