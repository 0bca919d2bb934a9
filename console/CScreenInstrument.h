// The instrument schematic of the main view, as logic: the timed banner band across its bottom, echoed
// to the instrument's own display, and the flag that says whether a whole schematic has been painted
// since the last full repaint. The painter (the view) reads and draws it.
#pragma once

#include "instrument/ScreenBanner.h"
#include "records/CTimeout.h"

#include <QString>
#include <QtGlobal>

class Clock;
class CStatusBarText;

class CScreenInstrument : public ScreenBanner {
public:
    struct Rgb {
        quint8 red, green, blue;
        bool operator==(const Rgb&) const = default;
    };
    // The band (and the text's background) and the text colour of a banner type.
    struct BannerColours {
        Rgb band;
        Rgb text;
        bool operator==(const BannerColours&) const = default;
    };
    // Where the paint puts the band, and its size.
    static constexpr int BannerX = 5;
    static constexpr int BannerY = 350;
    static constexpr int BannerWidth = 671;
    static constexpr int BannerHeight = 40;
    // Seconds a banner of 0 or fewer seconds stays.
    static constexpr int BannerDaySeconds = 86400;

    // `display` is the instrument model's display text line, which every banner is echoed to.
    CScreenInstrument(const Clock& clock, CStatusBarText& display);
    CScreenInstrument(const CScreenInstrument&) = delete;
    CScreenInstrument& operator=(const CScreenInstrument&) = delete;
    virtual ~CScreenInstrument() = default;

    bool ShowBanner(QString text, int seconds) override;
    bool ShowBannerTyped(QString text, int seconds, int type) override;
    bool ShowAlarmBanner(QString text, int seconds, bool alarm) override;
    bool ClearBanner() override;

    // Once per paint: whether the band must be drawn now. An expired text is cleared here.
    bool IsBannerDue();
    // The painter calls this once it has drawn the band.
    void BannerDrawn() { bannerChanged = false; }

    // Colours by type; any type other than 1-3 has the colours of 0.
    static BannerColours BannerColoursOf(int type);
    // The instrument display's colour scheme for a type: the type for 1-3, else 0.
    static int DisplaySchemeOf(int type);

    // Full repaint: the painter sets `painted` false before a paint message's drawing and true once a
    // whole schematic stands; until then every element (the band included) is due.
    bool FramePending() const { return !painted; }

    QString bannerText;
    CTimeout bannerTimeout;
    bool bannerChanged = false;
    qint32 bannerType = TypePlain;
    bool painted = false;

private:
    CStatusBarText& display;
};
