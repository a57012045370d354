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
    virtual void Present(const QString& caption, const QString& text) = 0;
};

/// The box the default presenter shows, in the component's language: the stop (critical)
/// icon, the caption and text as given, one button "确定" (Enter and Escape close it), a
/// title bar with a close box only, and Han characters in Simplified Chinese forms.
std::unique_ptr<QMessageBox> MakeErrorMessageBox(const QString& caption, const QString& text, QWidget* parent);

class MessageBoxPresenter : public ErrorPresenter {
public:
    void Present(const QString& caption, const QString& text) override;
};

/// Keeps every box it was asked to show, in order, and shows none.
class RecordingPresenter : public ErrorPresenter {
public:
    struct Box {
        QString caption;
        QString text;
    };
    void Present(const QString& caption, const QString& text) override;
    QList<Box> boxes;
};

/// The presenter in use (a MessageBoxPresenter until another is installed).
ErrorPresenter& CurrentErrorPresenter();
/// Installs a presenter; returns the previous one. Pass nullptr to go back to the default.
std::unique_ptr<ErrorPresenter> SetErrorPresenter(std::unique_ptr<ErrorPresenter> presenter);

} // namespace forms
