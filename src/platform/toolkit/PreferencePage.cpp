/*
 * Builds a page's widget from its contents plus an optional Restore Defaults and Apply row, and
 * keeps its title, messages and valid flag, telling the dialog of changes only while this page is
 * the dialog's current one.
 */
#include "platform/toolkit/PreferencePage.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/PreferenceDialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace platform::toolkit {

PreferencePage::PreferencePage(std::string title) : title_(std::move(title)) {}

// control_ is a QPointer, so it is already null when the widget was destroyed with its parent, and
// the delete then does nothing.
PreferencePage::~PreferencePage() { delete control_.data(); }

void PreferencePage::createControl(QWidget* parent)
{
    auto* content = new QWidget(parent);
    control_ = content;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* body = createContents(content))
        layout->addWidget(body, 1);
    if (!createDefaultAndApplyButton_)
        return;
    auto* row = new QWidget(content);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addStretch(1);
    defaultsButton_ = new QPushButton(QStringLiteral("Restore &Defaults"), row);
    applyButton_ = new QPushButton(QStringLiteral("&Apply"), row);
    rowLayout->addWidget(defaultsButton_);
    rowLayout->addWidget(applyButton_);
    layout->addWidget(row);
    // The row is the connections' context object, so both connections end when the row is deleted.
    QObject::connect(defaultsButton_, &QPushButton::clicked, row,
                     [this] { guarded("Restore Defaults", [this] { performDefaults(); }); });
    QObject::connect(applyButton_, &QPushButton::clicked, row,
                     [this] { guarded("Apply", [this] { performApply(); }); });
    // Starts in step with the valid flag; setValid keeps the button in step afterwards.
    applyButton_->setEnabled(valid_);
}

void PreferencePage::setTitle(std::string title)
{
    title_ = std::move(title);
    updateContainer();
}

std::shared_ptr<store::PreferenceStore> PreferencePage::getPreferenceStore() const
{
    if (store_)
        return store_;
    return container_ ? container_->getPreferenceStore() : nullptr;
}

void PreferencePage::setValid(bool valid)
{
    bool changed = valid != valid_;
    valid_ = valid;
    if (applyButton_)
        applyButton_->setEnabled(valid);
    // The Apply button follows every call, but the dialog recomputes its own buttons only on an
    // actual change while this page is shown.
    if (changed && container_ && container_->getCurrentPage() == this)
        container_->updateButtons();
}

void PreferencePage::setMessage(const std::string& message)
{
    message_ = message;
    updateContainer();
}

void PreferencePage::setErrorMessage(const std::string& message)
{
    errorMessage_ = message;
    updateContainer();
}

void PreferencePage::updateContainer()
{
    if (container_ && container_->getCurrentPage() == this)
        container_->updateMessage();
}

QWidget* PreferencePage::getShell() const
{
    if (container_ && container_->getShell())
        return container_->getShell();
    return control_ ? control_->window() : nullptr;
}

}  // namespace platform::toolkit
