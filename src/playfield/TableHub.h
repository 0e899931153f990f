#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "playfield/TableEvents.h"

class BallControl;
class CameraContorl;
class EffectControl;
class PinballBoard;

// The hub of a table scene as the table sees it: the board, the balls, the camera and the effect
// pools, the pause flag and the table's events. The game's IngameManager is one and adds the game
// flow; table elements and monsters use only this part, so they need nothing above the table.
// The hub passes a new ball count to the camera and effect requests to the effect pools.
class TableHub : public platform::Component {
public:
    TableHub();

    platform::Ref<PinballBoard> Board;
    platform::Ref<platform::GameObject> BallRoot;
    platform::Ref<CameraContorl> CamCtrl;
    platform::Ref<EffectControl> EffectCtrl;
    platform::Ref<BallControl> BallCtrl;
    bool Pause = false;
    platform::Event<> ObjectOff;
    TableEvents Events;
    int bumpSkipFrame = 3;

    // The hub of the loaded table scene (its one active TableHub, whatever its object is called),
    // or null outside one. Asked every frame: the hub found is kept, and a search that finds none
    // is repeated only once a component has been added or enabled.
    static TableHub* Current();

    PinballBoard* CurrBoard() const { return currBoard.get(); }
    // Takes the scene's Board as the board being played.
    void CreateBoard();
    // Holds or releases every listed ball and sets the pause flag.
    void PauseGame(bool _pause);
    // A game is being played: the flow is in its play state, whether or not the table is paused.
    virtual bool Playing() const { return true; }
    // A game is being played and nothing holds the table.
    bool InPlay() const { return !Pause && Playing(); }
    // The count shown before the table moves again after a pause; done at once without one.
    virtual platform::Sequence ResumeCount();
    bool HitBumper() const { return hitbumper; }
    // Marks a bumper hit; the mark clears itself bumpSkipFrame frames later.
    void SetHitBumper(bool value);

private:
    void OnEffectRequested(const EffectRequest& request);
    platform::Sequence ClearHitBumper();

    platform::Ref<PinballBoard> currBoard;
    bool hitbumper = false;
};

// Asks the loaded table's hub to play a sound; nothing plays outside a table scene.
void PlayTableSound(SoundName name);
