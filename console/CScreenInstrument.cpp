// The schematic's banner band and its echo on the instrument's display.
#include "console/CScreenInstrument.h"

#include "instrument/CStatusBarText.h"

CScreenInstrument::CScreenInstrument(const Clock& clock, CStatusBarText& display)
    : bannerTimeout(clock), display(display)
{
}

bool CScreenInstrument::ShowBanner(QString text, int seconds)
{
    // A plain banner is a typed banner whose type is fixed to TypePlain, so it gets the default
    // colours and display scheme.
    return ShowBannerTyped(std::move(text), seconds, TypePlain);
}

bool CScreenInstrument::ShowBannerTyped(QString text, int seconds, int type)
{
    bannerText = std::move(text);
    bannerType = type;
    bannerChanged = true;
    // A count of 0 or fewer seconds becomes BannerDaySeconds, so ShowBanner("x", 0) or
    // ShowBanner("x", -5) stays for 86400 seconds unless it is cleared or replaced first.
    bannerTimeout.Start(seconds > 0 ? seconds : BannerDaySeconds);
    // The display gets the same text at once, with the scheme narrowed by DisplaySchemeOf, so an
    // out-of-range type such as 7 reaches it as TypePlain.
    display.SetStatusBarText(bannerText, 0, DisplaySchemeOf(type));
    // Every banner call returns false.
    return false;
}

bool CScreenInstrument::ShowAlarmBanner(QString text, int seconds, bool alarm)
{
    return ShowBannerTyped(std::move(text), seconds, alarm ? TypeAlarm : TypePlain);
}

bool CScreenInstrument::ClearBanner()
{
    // The type stays, so the empty band keeps the colours of the last banner.
    bannerText.clear();
    bannerTimeout.Clear();
    bannerChanged = true;
    display.ShowStatusText(QString(), 0);
    return false;
}

bool CScreenInstrument::IsBannerDue()
{
    // The band is due on every paint until the painter sets `painted`, and afterwards only while a
    // change has not yet been acknowledged through BannerDrawn.
    bool due = FramePending() || bannerChanged;
    // Only a non-empty banner can expire, so after ClearBanner has run once, later paints do not
    // clear it again or keep marking it changed.
    if (!bannerText.isEmpty() && bannerTimeout.IsExpired()) {
        ClearBanner();
        due = true;
    }
    return due;
}

int CScreenInstrument::DisplaySchemeOf(int type)
{
    // The range test needs TypeInstruction through TypeAlarm to be contiguous values, with
    // TypePlain as the fallback.
    return type >= TypeInstruction && type <= TypeAlarm ? type : TypePlain;
}

CScreenInstrument::BannerColours CScreenInstrument::BannerColoursOf(int type)
{
    static constexpr Rgb light {240, 240, 240};
    static constexpr Rgb grey {112, 112, 112};
    static constexpr Rgb blue {0, 0, 255};
    // The default branch covers TypePlain and every out-of-range type, so BannerColoursOf never
    // fails on a bad type.
    switch (type) {
    case TypeInstruction:
        return {grey, light};
    case TypeUnused:
        return {light, blue};
    case TypeAlarm:
        return {blue, light};
    default:
        return {light, grey};
    }
}
