// Every dialog in the desktop's font: at 8, 10, 12 and 16 points (and, run again by the build
// at scale factors 1.5 and 2) no control's text is cut. The check measures the widgets as Qt
// draws them, not the rule that laid them out.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QtTest>

#include "Dialog.h"
#include "DialogTemplate.h"

namespace {

// Builds every dialog template at several font sizes and collects a message for each label, button
// or group box whose text is larger than its widget. CutText measures one widget and returns an
// empty text when it fits, so a single run can report all misfits together. Both tests change the
// application font before they build dialogs and put it back before their final check. The
// ampersand is removed before measuring because it marks a shortcut letter and takes no width on
// screen.
QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

// Why the text of `w` does not fit it, or an empty text when it does.
QString CutText(QWidget* w) {
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->text();
        // The dialogs are never shown, so isVisible would be false for every label. isVisibleTo
        // asks whether the label would appear with its window, and skips only those that are
        // hidden themselves.
        if (text.isEmpty() || !label->isVisibleTo(label->window())) return {};
        // For wrapped text the width is fixed and the height practically unlimited, so the result
        // tells how many pixels of height the wrapped lines take.
        const QRect needed =
            label->wordWrap()
                ? fm.boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap, text)
                : fm.boundingRect(text);
        if (needed.width() > label->width() || needed.height() > label->height())
            return QStringLiteral("label \"%1\" needs %2x%3 in %4x%5")
                .arg(text)
                .arg(needed.width())
                .arg(needed.height())
                .arg(label->width())
                .arg(label->height());
        return {};
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* button = static_cast<QAbstractButton*>(w);
        if (button->text().isEmpty()) return {};
        // The size hint includes the indicator and its gap as well as the text, so the text width
        // alone would be too small a measure.
        if (button->sizeHint().width() > button->width())
            return QStringLiteral("\"%1\" needs %2 across in %3")
                .arg(button->text())
                .arg(button->sizeHint().width())
                .arg(button->width());
        return {};
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        if (button->text().isEmpty()) return {};
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // The style's margin counts on both sides: a text 60 pixels wide with a margin of 4 needs
        // 68.
        const int needed = fm.horizontalAdvance(Shown(button->text())) + 2 * margin;
        if (needed > button->width() || fm.height() > button->height())
            return QStringLiteral("button \"%1\" needs %2 across in %3")
                .arg(button->text())
                .arg(needed)
                .arg(button->width());
        return {};
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        const int needed = fm.horizontalAdvance(Shown(box->title())) + 8;
        // An empty title is skipped, since needed would still be 8 for it and a very narrow box
        // would be reported.
        if (!box->title().isEmpty() && needed > box->width())
            return QStringLiteral("group \"%1\" needs %2 across in %3")
                .arg(box->title())
                .arg(needed)
                .arg(box->width());
    }
    return {};
}

}  // namespace

class FitTest : public QObject {
    Q_OBJECT

  private slots:
    void everyTextFitsAtEverySize_data() {
        QTest::addColumn<int>("pointSize");
        for (int size : {8, 10, 12, 16})
            QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(size))) << size;
    }

    void everyTextFitsAtEverySize() {
        QFETCH(int, pointSize);
        const QFont desktop = QApplication::font();
        QFont font = desktop;
        font.setPointSize(pointSize);
        // The font must be set before the dialog is constructed, because the dialog takes its font
        // and layout from it then; the comparison in the loop confirms this.
        QApplication::setFont(font);
        QStringList cut;
        for (const DialogTemplate* t : AllDialogTemplates()) {
            CDialog dlg(t->id);
            QCOMPARE(dlg.font().pointSize(), pointSize);
            // The search goes through all levels of children. Widgets of a class that CutText does
            // not measure yield an empty text.
            for (QWidget* w : dlg.findChildren<QWidget*>())
                if (const QString why = CutText(w); !why.isEmpty())
                    cut << QStringLiteral("dialog %1 (%2): %3").arg(t->id).arg(t->caption, why);
        }
        // The font is restored first because a failing QVERIFY2 returns, which would leave later
        // tests with the wrong size.
        QApplication::setFont(desktop);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    // The dialog grows with the font: a larger desktop font gives a larger dialog.
    void dialogsScaleWithTheDesktopFont() {
        const QFont desktop = QApplication::font();
        QFont font = desktop;
        font.setPointSize(8);
        QApplication::setFont(font);
        // The size is read from a temporary dialog. Template 135 is used where it exists,
        // otherwise the first template, and both measurements choose the same one.
        const QSize small =
            CDialog(FindDialogTemplate(135) ? 135 : AllDialogTemplates()[0]->id).size();
        font.setPointSize(16);
        QApplication::setFont(font);
        const QSize large =
            CDialog(FindDialogTemplate(135) ? 135 : AllDialogTemplates()[0]->id).size();
        QApplication::setFont(desktop);
        // The font doubles, and each side must grow by more than half: a dialog 200 pixels wide at
        // 8 points must be over 300 at 16.
        QVERIFY2(large.width() > small.width() * 3 / 2 && large.height() > small.height() * 3 / 2,
                 qPrintable(QStringLiteral("%1x%2 at 8 pt, %3x%4 at 16 pt")
                                .arg(small.width())
                                .arg(small.height())
                                .arg(large.width())
                                .arg(large.height())));
    }
};

QTEST_MAIN(FitTest)
#include "ui_fit_test.moc"
