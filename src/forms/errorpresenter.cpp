#include "forms/errorpresenter.h"

#include <QApplication>
#include <QMessageBox>

namespace forms {

namespace {

std::unique_ptr<ErrorPresenter>& installed()
{
    static std::unique_ptr<ErrorPresenter> presenter = std::make_unique<MessageBoxPresenter>();
    return presenter;
}

} // namespace

ErrorPresenter::~ErrorPresenter() = default;

void MessageBoxPresenter::Present(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void RecordingPresenter::Present(const QString& caption, const QString& text)
{
    boxes.append({caption, text});
}

ErrorPresenter& CurrentErrorPresenter() { return *installed(); }

std::unique_ptr<ErrorPresenter> SetErrorPresenter(std::unique_ptr<ErrorPresenter> presenter)
{
    std::unique_ptr<ErrorPresenter> previous = std::move(installed());
    installed() = presenter ? std::move(presenter) : std::make_unique<MessageBoxPresenter>();
    return previous;
}

} // namespace forms
