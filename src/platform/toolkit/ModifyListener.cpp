/*
 * Hangs a hidden ModifySupport child object on each text widget. That object holds the widget's
 * listeners, is found again by scanning the widget's children, and is connected once to the
 * widget's change signal. setText goes through setQuietly, which mutes the signal-driven reports
 * while the value is set and then reports exactly once, even when Qt emitted nothing because the
 * value was unchanged. A widget without listeners is set directly.
 */
#include "platform/toolkit/ModifyListener.h"

#include "platform/toolkit/Guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>

#include <vector>

namespace platform::toolkit {

namespace {

// Rides on the widget (its child) and holds its listeners.
class ModifySupport : public QObject {
public:
    explicit ModifySupport(QWidget* widget) : QObject(widget), widget_(widget) {}

    // attach creates a support only when this scan finds none, so each widget carries at most one.
    static ModifySupport* of(QWidget* widget)
    {
        for (QObject* child : widget->children())
            if (auto* support = dynamic_cast<ModifySupport*>(child))
                return support;
        return nullptr;
    }

    void add(ModifyListener& listener) { listeners_.push_back(&listener); }

    void changed()
    {
        // A counter rather than a flag, so nested quiet sets stay muted until the outermost one
        // ends.
        if (quiet_ > 0)
            return;
        ModifyEvent event;
        event.widget = widget_;
        // Iterating a copy keeps the loop valid when a listener adds listeners while being
        // notified.
        auto listeners = listeners_;
        for (ModifyListener* listener : listeners)
            guarded("modifyText", [&] { listener->modifyText(event); });
    }

    // Runs `set` without reporting what it changes, then reports once.
    template <class F>
    void setQuietly(F&& set)
    {
        ++quiet_;
        try {
            set();
        } catch (...) {
            --quiet_;
            throw;
        }
        --quiet_;
        // This runs even when `set` changed nothing; inside a nested quiet set the counter is
        // still positive, so only the outermost call reports.
        changed();
    }

private:
    QWidget* widget_;
    std::vector<ModifyListener*> listeners_;
    int quiet_ = 0;
};

template <class W, class Signal>
void attach(W* widget, ModifyListener& listener, Signal signal)
{
    ModifySupport* support = ModifySupport::of(widget);
    if (!support) {
        support = new ModifySupport(widget);
        // The connection is made only together with the support, so each change calls changed()
        // once however many listeners there are. The signal's arguments are ignored.
        QObject::connect(widget, signal, support, [support] { support->changed(); });
    }
    // Adding the same listener twice makes it run twice per change.
    support->add(listener);
}

template <class W, class F>
void setWith(W* widget, F&& set)
{
    // Without a support no listener exists, so nothing needs muting.
    if (ModifySupport* support = ModifySupport::of(widget))
        support->setQuietly(set);
    else
        set();
}

}  // namespace

void addModifyListener(QLineEdit* widget, ModifyListener& listener) { attach(widget, listener, &QLineEdit::textChanged); }

void addModifyListener(QPlainTextEdit* widget, ModifyListener& listener)
{
    attach(widget, listener, &QPlainTextEdit::textChanged);
}

void addModifyListener(QComboBox* widget, ModifyListener& listener)
{
    attach(widget, listener, &QComboBox::currentIndexChanged);
}

void setText(QLineEdit* widget, const std::string& text)
{
    setWith(widget, [&] { widget->setText(QString::fromStdString(text)); });
}

void setText(QPlainTextEdit* widget, const std::string& text)
{
    setWith(widget, [&] { widget->setPlainText(QString::fromStdString(text)); });
}

void setText(QComboBox* widget, const std::string& text)
{
    // Exact match only; at -1 the selection is untouched and no listener runs, while selecting the
    // already current index still reports once.
    int index = widget->findText(QString::fromStdString(text), Qt::MatchExactly);
    if (index < 0)
        return;
    setWith(widget, [&] { widget->setCurrentIndex(index); });
}

std::string getText(const QLineEdit* widget) { return widget->text().toStdString(); }

std::string getText(const QPlainTextEdit* widget) { return widget->toPlainText().toStdString(); }

std::string getText(const QComboBox* widget) { return widget->currentText().toStdString(); }

}  // namespace platform::toolkit
