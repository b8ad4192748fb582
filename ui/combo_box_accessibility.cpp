/*
 * Gives combo boxes an accessible interface that keeps the given name apart from the shown text.
 * Qt calls the installed factory when it needs an interface for an object.
 */
#include "ui/combo_box_accessibility.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace numora {

namespace {

class NamedComboBox final : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return box()->accessibleName().isEmpty() ? shownText() : box()->accessibleName();
            case QAccessible::Value:
                return shownText();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        // Both names added here are handled in doAction(); the base class answers for its own.
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            box()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QString shownText() const {
        return box()->isEditable() && box()->lineEdit() != nullptr ? box()->lineEdit()->text()
                                                                   : box()->currentText();
    }
};

QAccessibleInterface* comboBoxFactory(const QString& className, QObject* object) {
    // Qt tries the object's class name, then those of its base classes, so a subclass gets here
    // too. Null leaves the object to other factories.
    if (className != QLatin1StringView("QComboBox")) {
        return nullptr;
    }
    auto* box = qobject_cast<QComboBox*>(object);
    return box != nullptr ? new NamedComboBox(box) : nullptr;
}

}  // namespace

void installComboBoxAccessibility() {
    // The initialiser of a static local runs once, so further calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace numora
