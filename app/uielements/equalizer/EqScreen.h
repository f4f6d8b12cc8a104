#pragma once

// The content of the T-EQ window (EqWindow), the editor of one submix output's five-band
// equaliser: the response graph with its handles and spectrum, five band panels, an on/off
// switch, the preset combo and two output meters. Every edit goes to the engine at once and is
// stored as the output's current equaliser (per output device and submix); named presets live in
// the store and travel as ".eqprst" files. Its files: EqScreen.cpp (the parts, the equaliser
// state, layout and painting) and EqScreenCommands.cpp (the preset commands).

#include "common/AudioTypes.h"
#include "settings/EqRecords.h"
#include "uielements/equalizer/EqComboBox.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class ColorSwitch;
class ColorVUMeter;
class EqBandConfig;
class EqGraphConfig;
class QAction;
class QMenu;

// Where the window's equaliser goes: the engine by default. Tests replace the functions to see
// the calls (and may pass them on to the engine).
namespace EqEngineLink {
using PresetCall = std::function<void(SubmixID, const QString &outputDevice, const EqPreset &)>;
using BandCall = std::function<void(SubmixID, const QString &outputDevice, const EqBand &)>;
extern PresetCall setOutputEq;
extern BandCall setOutputEqBand;
void engineSetOutputEq(SubmixID submix, const QString &outputDevice, const EqPreset &preset);
void engineSetOutputEqBand(SubmixID submix, const QString &outputDevice, const EqBand &band);
} // namespace EqEngineLink

// A free name for a preset: the wanted name when no stored preset bears it, else its stem with the
// next number whose name is free ('Eq Preset 1' gives 'Eq Preset 2', 'Warm' 'Warm 1', 'Mix07'
// 'Mix8').
QString makeUniquePresetName(const QString &wanted);

class EqScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ContentWidth = 1020;
    static constexpr int ContentHeight = 600;
    static constexpr int HeaderHeight = 34;
    static constexpr int Margin = 12;
    static constexpr int PanelRadius = 5;
    static constexpr int CardRadius = 7;
    static constexpr int GraphCardHeight = 260;
    static constexpr int BandRowHeight = 225;
    static constexpr int BandCardWidth = 170;
    static constexpr int BandCardGap = 30;
    static constexpr int EntryMenuArea = 30; // the right strip of a preset entry that opens its menu

    static const QString DefaultTitle; // "Equalizer"
    static const QString NewPresetName; // "Eq Preset 1"
    static const QString ImportTitle; // "Import Preset..."
    static const QString ImportFailedText; // "Error during import!"
    static const QString ExportTitle; // "Export Preset..."
    static const QString ExportFailedText; // "Preset was not saved!"
    static const QString ExportAllTitle; // "Export All Presets..."
    static const QString ExportAllFailedText; // "Some presets were not saved!"
    static const QString FileFilter; // "All EQ preset files (*.eqprst)"
    static const QString FileSuffix; // "eqprst"
    // A preset file larger than this is refused unread.
    static constexpr qint64 MaxImportBytes = 1024 * 1024;

    explicit EqScreen(QWidget *parent = nullptr);
    ~EqScreen() override;

    // Shows the equaliser of that submix's output: the combo, the spectrum source and the
    // stored current equaliser.
    void setSubmix(SubmixID submix, const QString &outputDevice);
    void fillPresetCombo();
    void selectPresetInCombo();
    // An empty name loads the output's current equaliser, any other the stored preset of that
    // name; the result is shown and sent to the engine. Always true.
    bool loadPreset(const QString &name);
    void saveCurrent();
    // Sets both meters; each repaints when the length of its bar changed.
    void setOutputLevels(float leftDb, float rightDb);

    // Ends every wait a handler of this screen runs (file dialogs, message boxes, the entry
    // menu, the combo's popup); the handlers then return without touching anything. The window
    // calls it when it closes.
    void endWaits();
    bool isClosing() const { return m_closing; }

    SubmixID submix() const { return m_submix; }
    const QString &outputDevice() const { return m_outputDevice; }
    const EqPreset &currentPreset() const { return m_current; }
    const QString &pendingPresetName() const { return m_pendingName; }
    bool isMenuOpen() const { return m_menuOpen; }

    EqGraphConfig *graph() const { return m_graph; }
    EqBandConfig *bandPanel(int k) const { return m_panels[size_t(k)]; }
    ColorSwitch *enableSwitch() const { return m_switch; }
    EqComboBox *presetCombo() const { return m_combo; }
    QMenu *entryMenu() const { return m_menu; }
    ColorVUMeter *leftMeter() const { return m_leftMeter; }
    ColorVUMeter *rightMeter() const { return m_rightMeter; }

    struct Layout
    {
        QRect header, body, contentCard, meterColumn, leftMeter, rightMeter, graphCard, graph, enableSwitch,
            bandRow;
        std::array<QRect, 5> bandCards;
        std::array<QRect, 5> bandPanels;
    };
    const Layout &layoutRects() const { return m_layout; }
    static Layout layoutFor(QSize size);

public Q_SLOTS:
    void bandChanged(EqBand b);
    void eqEnabledChanged(bool enabled);

    // The preset commands (EqScreenCommands.cpp).
    void storeAsNamedPreset();
    void onPresetComboActivated(int index);
    void onPresetNameEdited();
    void deletePreset();
    void startRename();
    void exportPreset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    // Every preset that enters the window gets its bands' idx from their positions.
    static EqPreset withBandPositions(EqPreset preset);
    // Shows a new name proposal in the editable line edit.
    void proposeName(const QString &name);
    void exportAllPresets();
    void importPreset();
    void showBox(const QString &title, const QString &text);
    // Whether a handler may go on after a wait: the screen is alive and not closing.
    static bool goesOn(const QPointer<EqScreen> &screen) { return screen && !screen->m_closing; }

    Layout m_layout;
    ColorVUMeter *m_leftMeter;
    ColorVUMeter *m_rightMeter;
    EqGraphConfig *m_graph;
    std::array<EqBandConfig *, 5> m_panels{};
    ColorSwitch *m_switch;
    SubmixID m_submix = Submix::Stream;
    QString m_outputDevice;
    bool m_keyFlag = false;
    EqPreset m_current;
    EqComboBox *m_combo;
    QMenu *m_menu;
    QAction *m_deleteAction;
    QAction *m_renameAction;
    QAction *m_exportAction;
    QString m_pendingName;
    bool m_menuOpen = false;
    bool m_closing = false;
};
