// The player's preferences for the board windows: whether pieces glide
// from spot to spot, whether the board is muted, and its zoom. The program keeps them
// between runs in its settings file; everything else (tests, the contact
// sheet) gets plain in-memory preferences that start still and that nothing
// writes to disk.
#pragma once

#include "port_mapping/router_address.h"

#include <QString>

namespace tavrin {

class Preferences {
public:
    virtual ~Preferences() = default;
    // Moved pieces glide along the spots they pass.
    virtual bool animation() const { return animation_; }
    virtual void setAnimation(bool on) { animation_ = on; }
    // The board plays no sound.
    virtual bool muted() const { return muted_; }
    virtual void setMuted(bool on) { muted_ = on; }
    // The board's size in percent of its natural size (100).
    virtual int boardZoom() const { return zoom_; }
    virtual void setBoardZoom(int percent) { zoom_ = percent; }
    // A host asks the router to forward its port. Off in memory, so that no
    // test speaks to a real router.
    virtual bool portMapping() const { return portMapping_; }
    virtual void setPortMapping(bool on) { portMapping_ = on; }
    // Where the router is, for a network where it is not found by itself.
    virtual RouterAddress router() const { return router_; }
    virtual void setRouter(const RouterAddress &router) { router_ = router; }
    // The language the player chose in the program ("fa", "en"), empty
    // while the desktop's decides.
    virtual QString language() const { return language_; }
    virtual void setLanguage(const QString &code) { language_ = code; }

private:
    bool animation_ = false;
    bool muted_ = false;
    int zoom_ = 100;
    bool portMapping_ = false;
    RouterAddress router_;
    QString language_;
};

// Preferences read from and written to the program's settings file
// (QSettings, organisation and application "tavrin"): keys board/animation
// (default on), board/muted (default off), board/zoom (default 100),
// network/portMapping (default on), and, only read, network/routerAddress
// (the router's IPv4 address for NAT-PMP) and network/routerDescription (the
// URL of its UPnP description), both found on the network when absent, and
// ui/language, the language chosen in the about panel, read on its own at
// start-up. The other keys are read when a preference is first asked for,
// by the first board, not at start-up; each change is written at once.
class SettingsPreferences final : public Preferences {
public:
    bool animation() const override;
    void setAnimation(bool on) override;
    bool muted() const override;
    void setMuted(bool on) override;
    int boardZoom() const override;
    void setBoardZoom(int percent) override;
    bool portMapping() const override;
    void setPortMapping(bool on) override;
    RouterAddress router() const override;
    QString language() const override;
    void setLanguage(const QString &code) override;

private:
    void read() const;

    mutable bool read_ = false;
    mutable bool animation_ = true;
    mutable bool muted_ = false;
    mutable int zoom_ = 100;
    mutable bool portMapping_ = true;
};

// The preferences the board windows use (in-memory ones unless replaced).
Preferences &preferences();
void setPreferences(Preferences *preferences); // nullptr restores the in-memory ones

} // namespace tavrin
