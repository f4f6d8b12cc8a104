#pragma once

// The T-EQ window over a fresh store in a temporary folder, with the calls it makes towards the
// engine recorded, and the helpers that answer its boxes and file dialogs.

#include "common/AppTextTable.h"
#include "settings/EqRecords.h"
#include "settings/PresetFile.h"
#include "settings/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/StoreInFolder.h"
#include "uielements/equalizer/EqBandConfig.h"
#include "uielements/equalizer/EqComboBox.h"
#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/equalizer/EqWindow.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/FileDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace eqwindowtest {

inline const QString Speakers = QStringLiteral("Speakers (USB Audio)");

struct BandCall
{
    SubmixID submix;
    QString device;
    EqBand band;
};

struct PresetCall
{
    SubmixID submix;
    QString device;
    EqPreset preset;
};

inline EqPreset factory(const QString &name = QString())
{
    EqPreset preset;
    preset.setFactoryDefault(name);
    return preset;
}

inline void storePreset(const QString &name, float gainOfBand2 = 0.0f)
{
    EqPreset preset = factory(name);
    preset.bands[2].gain = gainOfBand2;
    preset.save();
}

class EqWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        createStoreIn(m_folder.filePath("config"));
        EqEngineLink::setOutputEq = [this](SubmixID submix, const QString &device, const EqPreset &preset) {
            presetCalls.push_back({submix, device, preset});
        };
        EqEngineLink::setOutputEqBand = [this](SubmixID submix, const QString &device, const EqBand &band) {
            bandCalls.push_back({submix, device, band});
        };
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EqEngineLink::setOutputEq = EqEngineLink::engineSetOutputEq;
        EqEngineLink::setOutputEqBand = EqEngineLink::engineSetOutputEqBand;
        SettingsStore::destroyInstance();
    }

    // The window for the Stream output of the speakers, shown.
    EqScreen &open(SubmixID submix = Submix::Stream, const QString &device = Speakers)
    {
        window = std::make_unique<EqWindow>();
        window->eqScreen()->setSubmix(submix, device);
        window->show();
        QCoreApplication::processEvents();
        return *window->eqScreen();
    }

    EqScreen &screen() const { return *window->eqScreen(); }
    EqComboBox &combo() const { return *screen().presetCombo(); }
    QLineEdit &lineEdit() const { return *combo().ownLineEdit(); }

    int entryOf(const QString &text) const
    {
        return combo().findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    // Chooses an entry as the popup does.
    void choose(const QString &text)
    {
        const int index = entryOf(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo().setCurrentIndex(index);
        Q_EMIT combo().activated(index);
    }
    // Types a name into the editable text and confirms it.
    void typeName(const QString &name)
    {
        ASSERT_FALSE(lineEdit().isReadOnly());
        lineEdit().selectAll();
        QTest::keyClicks(&lineEdit(), name);
        QTest::keyClick(&lineEdit(), Qt::Key_Return);
    }
    // A click in the combo's open list on an entry, fromRight pixels left of the list's right
    // edge. True when the window took the release for itself (nothing chose the entry): in the
    // right 30 px of a preset entry, the release that opens its menu.
    bool releaseInList(const QString &entryText, int fromRight = 10)
    {
        if (!combo().view()->isVisible())
            combo().showPopup();
        QAbstractItemView *list = combo().view();
        const QModelIndex entry = list->model()->index(entryOf(entryText), 0);
        list->setCurrentIndex(entry);
        const QPoint at(list->viewport()->rect().right() - fromRight, list->visualRect(entry).center().y());
        QSignalSpy chosen(&combo(), &EqComboBox::activated);
        QSignalSpy clicked(list, &QAbstractItemView::clicked);
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return chosen.isEmpty() && clicked.isEmpty();
    }
    bool openEntryMenu(const QString &preset) { return releaseInList(preset) && screen().isMenuOpen(); }

    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    QString folderPath() const { return m_folder.path(); }

    std::unique_ptr<EqWindow> window;
    std::vector<PresetCall> presetCalls;
    std::vector<BandCall> bandCalls;

private:
    QTemporaryDir m_folder;
};

} // namespace eqwindowtest
