// SPDX-License-Identifier: MIT
// Pick lists named by their labels for screen readers, with the shown item readable.
#include "builder/PickList.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>

namespace vistela {
namespace {

// A pick list as screen readers see it: named by the label that names it (its buddy), its
// value the item it shows. On Unix desktops Qt's own pick list takes the shown item as its name
// instead, so a reader would announce "15" and never "Search for new data every".
class PickListAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PickListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return List()->currentText();
        return QAccessibleWidget::text(kind);
    }

    // The list that drops down is its one child.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == List()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (List()->view()->isVisible()) {
            List()->hidePopup();
        } else {
            List()->showPopup();
        }
    }

    // The shown item as read-only text, which AT-SPI carries (a text value has no other way
    // there): what a reader says after the name.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return List()->currentText().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(List()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* PickListAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(PickList::staticMetaObject.className())) return nullptr;
    return new PickListAccessible(static_cast<PickList*>(object));
}

// The item shown is the selected item of the list that drops down, as it is once the list has
// been opened; before, the toolkit leaves that list without a selection.
void SelectShownItem(QComboBox* list) {
    QItemSelectionModel* selection = list->view()->selectionModel();
    if (selection == nullptr) return;
    const QModelIndex shown =
        list->model()->index(list->currentIndex(), list->modelColumn(), list->rootModelIndex());
    if (shown.isValid()) {
        selection->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clearSelection();
    }
}

}  // namespace

PickList::PickList(QWidget* parent) : QComboBox(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(PickListAccessibleFactory);
        return true;
    }();
    (void)installed;
    connect(this, &QComboBox::currentIndexChanged, this, [this] { SelectShownItem(this); });
}

}  // namespace vistela
