#include "platform/toolkit/StatusLineManager.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/ImageRegistry.h"
#include "platform/toolkit/Listener.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace platform::toolkit {

namespace {

constexpr int kImageSize = 16;
// A message longer than this many lines at the line's width shows the rest in its tooltip.
constexpr int kMaxMessageLines = 6;

// The message: its text wrapped at the width the status line gives it, and as tall as the lines
// need at that width (set by fitMessageHeight). Qt's own height for a width would be asked at
// widths the line never has: a label that may shrink to nothing then asks for a line per word.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {QLabel::sizeHint().width(), lineHeight()}; }
    QSize minimumSizeHint() const override { return {0, lineHeight()}; }

private:
    int lineHeight() const { return std::max(minimumHeight(), fontMetrics().height()); }
};

// Tabs separate the fields of the program's status texts; a label would show them as one
// narrow blank.
QString shownForm(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return shown;
}

}  // namespace

StatusLineManager::StatusLineManager(const ImageRegistry* images) : images_(images) {}

StatusLineManager::~StatusLineManager() = default;

QWidget* StatusLineManager::getControl() const { return control_; }
QLabel* StatusLineManager::imageLabel() const { return imageLabel_; }
QLabel* StatusLineManager::messageLabel() const { return messageLabel_; }
QLabel* StatusLineManager::taskLabel() const { return taskLabel_; }
QProgressBar* StatusLineManager::progressBar() const { return progressBar_; }
QPushButton* StatusLineManager::cancelButton() const { return cancelButton_; }

void StatusLineManager::setMessage(const std::string& text) { setMessage(std::string(), text); }

void StatusLineManager::setMessage(const std::string& image, const std::string& text)
{
    message_ = text;
    messageImage_ = image;
    showMessage();
}

void StatusLineManager::replaceMessage(const std::string& image, const std::string& text)
{
    errorMessage_.clear();
    errorImage_.clear();
    setMessage(image, text);
}

void StatusLineManager::setErrorMessage(const std::string& image, const std::string& text)
{
    errorMessage_ = text;
    errorImage_ = text.empty() ? std::string() : image;
    showMessage();
}

QWidget* StatusLineManager::createControl(QWidget* parent)
{
    if (control_)
        return control_;
    control_ = new QWidget(parent);
    auto* layout = new QHBoxLayout(control_);
    layout->setContentsMargins(2, 0, 2, 0);
    imageLabel_ = new QLabel(control_);
    imageLabel_->setFixedSize(kImageSize, kImageSize);
    messageLabel_ = new MessageLabel(control_);
    messageLabel_->setTextFormat(Qt::PlainText);
    // A long message must not widen the window: it takes more lines instead, so that a notice
    // and what to do about it can be read whole on a narrow window.
    messageLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    messageLabel_->setWordWrap(true);
    addListener(messageLabel_, QEvent::Resize, [this](QEvent&) { fitMessageHeight(); });
    taskLabel_ = new QLabel(control_);
    taskLabel_->setTextFormat(Qt::PlainText);
    progressBar_ = new QProgressBar(control_);
    progressBar_->setMaximumWidth(200);
    progressBar_->setTextVisible(false);
    cancelButton_ = new QPushButton(QObject::tr("Cancel"), control_);
    QObject::connect(cancelButton_.data(), &QPushButton::clicked, control_.data(),
                     [this] { guarded("StatusLine cancel", [this] { monitor_.setCanceled(true); }); });
    layout->addWidget(imageLabel_);
    layout->addWidget(messageLabel_, 1);
    layout->addWidget(taskLabel_);
    layout->addWidget(progressBar_);
    layout->addWidget(cancelButton_);
    showMessage();
    showProgress();
    return control_;
}

void StatusLineManager::showMessage()
{
    if (!control_)
        return;
    const QString shown = shownForm(getShownText());
    messageLabel_->setText(shown);
    // The whole text on demand, also where the lines above do not hold it.
    messageLabel_->setToolTip(shown);
    fitMessageHeight();
    const std::string& shownImage = errorMessage_.empty() ? messageImage_ : errorImage_;
    QIcon image = (!shownImage.empty() && images_) ? images_->get(shownImage) : QIcon();
    imageLabel_->setPixmap(image.isNull() ? QPixmap() : image.pixmap(kImageSize, kImageSize));
    imageLabel_->setVisible(!image.isNull());
}

void StatusLineManager::fitMessageHeight()
{
    // The status bar asks its widgets for their height hints, which know nothing of the width a
    // wrapped text gets; the label asks for the lines its text takes at the width it has.
    if (!messageLabel_)
        return;
    const int width = messageLabel_->contentsRect().width();
    if (width <= 0)
        return;
    const QFontMetrics metrics(messageLabel_->font());
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, width, metrics.lineSpacing() * kMaxMessageLines * 4), Qt::TextWordWrap,
                             messageLabel_->text());
    const int height = std::min(needed.height(), metrics.lineSpacing() * kMaxMessageLines);
    const QMargins margins = messageLabel_->contentsMargins();
    messageLabel_->setMinimumHeight(std::max(height, metrics.height()) + margins.top() + margins.bottom());
}

void StatusLineManager::showProgress()
{
    if (!control_)
        return;
    const ProgressMonitor& m = monitor_;
    taskLabel_->setVisible(m.running_);
    progressBar_->setVisible(m.running_);
    cancelButton_->setVisible(m.running_);
    if (!m.running_)
        return;
    std::string task = m.taskName_;
    if (!m.subTaskName_.empty())
        task += task.empty() ? m.subTaskName_ : ": " + m.subTaskName_;
    taskLabel_->setText(QString::fromStdString(task));
    if (m.total_ == ProgressMonitor::UNKNOWN) {
        progressBar_->setRange(0, 0);
    } else {
        progressBar_->setRange(0, std::max(m.total_, 1));
        progressBar_->setValue(std::clamp(m.progress_, 0, std::max(m.total_, 1)));
    }
    cancelButton_->setEnabled(!m.isCanceled());
}

void StatusLineManager::ProgressMonitor::beginTask(const std::string& name, int totalWork)
{
    running_ = true;
    canceled_ = false;
    taskName_ = name;
    subTaskName_.clear();
    total_ = totalWork;
    progress_ = 0;
    owner_.showProgress();
}

void StatusLineManager::ProgressMonitor::setTaskName(const std::string& name)
{
    taskName_ = name;
    owner_.showProgress();
}

void StatusLineManager::ProgressMonitor::subTask(const std::string& name)
{
    subTaskName_ = name;
    owner_.showProgress();
}

void StatusLineManager::ProgressMonitor::worked(int work)
{
    progress_ += work;
    owner_.showProgress();
}

void StatusLineManager::ProgressMonitor::done()
{
    running_ = false;
    owner_.showProgress();
}

void StatusLineManager::ProgressMonitor::setCanceled(bool canceled)
{
    canceled_ = canceled;
    owner_.showProgress();
}

}  // namespace platform::toolkit
