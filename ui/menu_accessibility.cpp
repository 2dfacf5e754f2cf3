// Accessible interfaces for the menu picture's entries and for the count bars.
#include "menu_accessibility.h"

#include "main_menu.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include <array>

namespace tavrin {

namespace {

// One caption of the picture: a button named as drawn, where it is drawn;
// pressing it opens its panel as Enter on it would.
class MenuEntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Entry is 1..5, as in MainMenu::entryArea and entryName; the interface keeps a plain pointer
    // to the menu and owns nothing.
    MenuEntryAccessible(MainMenu *menu, int entry) : menu_(menu), entry_(entry) {}

    bool isValid() const override { return menu_ != nullptr; }
    // No QObject stands behind an entry, since the captions are painted on the picture, so Qt
    // reaches it only through its registered id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return menu_->windowHandle(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(menu_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? MainMenu::entryName(entry_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    // entryArea is in the menu's own pixels; screen readers want screen coordinates, so the
    // top-left corner is mapped to global and the size kept.
    QRect rect() const override
    {
        const QRect area = MainMenu::entryArea(entry_);
        return QRect(menu_->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Under an open panel the entries are covered and do nothing.
        state.invisible = !menu_->isVisible() || menu_->panelOpen();
        state.disabled = menu_->panelOpen();
        state.focusable = true;
        // Reported as focused under the same three conditions that make
        // MainMenuAccessible::focusChild return this entry, so the two answers agree.
        state.focused = menu_->hasFocus() && !menu_->panelOpen() && menu_->keyItem() == entry_;
        // The tint follows both the pointer and the keyboard, so hot tracking shows whichever of
        // them stands on the entry.
        state.hotTracked = menu_->tintShown(entry_);
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // openEntry's fromKeyboard defaults to true, so a press from a screen reader gives the panel
    // the focus and brings the focus back to this entry when the panel closes.
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            menu_->openEntry(entry_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    MainMenu *menu_;
    int entry_;
};

// The menu window: its five entries first, then its widgets (the panels).
class MainMenuAccessible final : public QAccessibleWidget {
public:
    // entries_[0..4] hold entries 1..5; registering each one gives it the unique id that the
    // destructor later deletes it by.
    explicit MainMenuAccessible(MainMenu *menu) : QAccessibleWidget(menu, QAccessible::Window)
    {
        for (int i = 1; i <= MainMenu::EntryCount; ++i) {
            entries_[std::size_t(i - 1)] = new MenuEntryAccessible(menu, i);
            QAccessible::registerAccessibleInterface(entries_[std::size_t(i - 1)]);
        }
    }
    ~MainMenuAccessible() override
    {
        for (QAccessibleInterface *entry : entries_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(entry));
    }

    // The five entries come first, then the widget children (the panels), so all widget indices
    // are shifted by five.
    int childCount() const override { return MainMenu::EntryCount + QAccessibleWidget::childCount(); }
    // Index 0..4 is an entry; for example, index 6 becomes widget child 1 of the base class.
    QAccessibleInterface *child(int index) const override
    {
        if (index >= 0 && index < MainMenu::EntryCount)
            return entries_[std::size_t(index)];
        return QAccessibleWidget::child(index - MainMenu::EntryCount);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < MainMenu::EntryCount; ++i)
            if (entries_[std::size_t(i)] == child)
                return i;
        // The base index is shifted past the entries, and a -1 for an unknown child is passed on
        // unchanged.
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : widget + MainMenu::EntryCount;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Widgets are checked first because a shown panel lies over the captions' areas.
        if (QAccessibleInterface *widget = QAccessibleWidget::childAt(x, y))
            return widget; // an open panel covers the entries
        for (QAccessibleInterface *entry : entries_)
            if (entry->rect().contains(x, y))
                return entry;
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const auto *menu = static_cast<const MainMenu *>(widget());
        if (menu->hasFocus() && !menu->panelOpen() && menu->keyItem() != 0)
            return entries_[std::size_t(menuEntryChild(menu->keyItem()))];
        return QAccessibleWidget::focusChild();
    }

private:
    std::array<QAccessibleInterface *, MainMenu::EntryCount> entries_{};
};

// A count bar: the count 2..4 that it shows, not its negated value.
class CountBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The count bar is presented as a spin box, so screen readers read a number instead of a
    // scroll position.
    explicit CountBarAccessible(QScrollBar *bar) : QAccessibleWidget(bar, QAccessible::SpinBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // The bar holds the count negated, so a bar value of -3 reads as "3".
        if (t == QAccessible::Value)
            return QString::number(-bar()->value());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return -bar()->value(); }
    void setCurrentValue(const QVariant &value) override { bar()->setValue(-value.toInt()); }
    // The bounds are swapped as well as negated: a bar running from -4 to -2 reports a minimum of
    // 2 and a maximum of 4.
    QVariant maximumValue() const override { return -bar()->minimum(); }
    QVariant minimumValue() const override { return -bar()->maximum(); }
    // A step is a distance, so it keeps its sign.
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    QScrollBar *bar() const { return static_cast<QScrollBar *>(widget()); }
};

// Returning nullptr leaves every other object to Qt's other factories and its default interfaces.
QAccessibleInterface *menuAccessibleFactory(const QString &, QObject *object)
{
    if (auto *menu = qobject_cast<MainMenu *>(object))
        return new MainMenuAccessible(menu);
    auto *bar = qobject_cast<QScrollBar *>(object);
    // Only scroll bars marked with CountBarProperty are counts; other scroll bars keep their usual
    // interface.
    if (bar && bar->property(CountBarProperty).toBool())
        return new CountBarAccessible(bar);
    return nullptr;
}

} // namespace

void forgetAccessibleView(QObject *object)
{
    // Deleting the cached interface by its id makes the next query run the factories again.
    if (QAccessibleInterface *view = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(view));
}

void installMenuAccessibility()
{
    // MainMenu's constructor calls this each time a menu is built, and the flag keeps the factory
    // from being installed twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(menuAccessibleFactory);
}

} // namespace tavrin
