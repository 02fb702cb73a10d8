// Gore bursts: forty particles per smash, flying, falling and fading, freed lazily.
#include "trollrun/trollrun.h"

#include <cstdlib>

#include "core/graphics.h"
#include "core/timer.h"
#include "platform/draw/blit.h"

TROLLRUN::EXPLODER::EXPLODER() : particleImage(nullptr), next(nullptr), gravity(0.0) {}

// The VECTORs go after the image, in reverse order of declaration, each leaving the list by itself.
TROLLRUN::EXPLODER::~EXPLODER()
{
    if (particleImage)
        destroy_bitmap(particleImage);
}

// From the tail backwards: the deepest burst is deleted first, this one's successor last.
void TROLLRUN::EXPLODER::DeleteAllSubNodes()
{
    if (next) {
        next->DeleteAllSubNodes();
        delete next;
        next = nullptr;
    }
}

TROLLRUN::EXPLODERLIST::EXPLODERLIST() : head(nullptr) {}

TROLLRUN::EXPLODERLIST::~EXPLODERLIST() { ClearAll(); }

// A burst at (x world, y screen): two random speeds per particle, the horizontal one first.
void TROLLRUN::EXPLODERLIST::AddExploder(int x, int y)
{
    EXPLODER* burst = new EXPLODER;
    burst->particleImage = create_bitmap(2, 2);
    if (burst->particleImage)
        clear_to_color(burst->particleImage, makecol(128, 0, 0));
    burst->alpha.SetValue(255);
    burst->alpha.SetUPS(-128.0);
    burst->alpha.AddToProcessingList();
    for (int i = 0; i < 40; ++i) {
        burst->particleX[i].SetValue(x);
        burst->particleX[i].SetUPS(550 + (rand() % 200));
        burst->particleX[i].AddToProcessingList();
        burst->particleY[i].SetValue(y);
        burst->particleY[i].SetUPS(-(rand() % 200) - 200);
        burst->particleY[i].AddToProcessingList();
    }
    if (!head) {
        head = burst;
        return;
    }
    EXPLODER* last = head;
    while (last->next)
        last = last->next;
    last->next = burst;
}

// Removal is lazy: at most the head, and the successor of each burst visited, per pass. The pull
// grows once per particle drawn and its whole sum is added to each vertical speed.
void TROLLRUN::EXPLODERLIST::DrawAndUpdateAll(int scroll)
{
    if (head && head->alpha.GetValueFloor() <= 0) {
        EXPLODER* dead = head;
        head = dead->next;
        delete dead;
    }
    const double pull = 0.25 * FrameTime();  // the same in every step of this pass
    for (EXPLODER* b = head; b; b = b->next) {
        EXPLODER* successor = b->next;
        if (successor && successor->alpha.GetValueFloor() <= 0) {
            b->next = successor->next;
            delete successor;
        }
        // Speeds change here, positions only at the flip: the forty are drawn where they stand now,
        // in order, in one call after the pull is applied.
        int xs[40], ys[40];
        for (int i = 0; i < 40; ++i) {
            xs[i] = b->particleX[i].GetValueFloor() - scroll;
            ys[i] = b->particleY[i].GetValueFloor();
            b->gravity += pull;
            b->particleY[i].SetUPS(b->particleY[i].GetUPS() + b->gravity);
        }
        if (b->particleImage)
            TransSprites(back_buffer, b->particleImage, xs, ys, 40, b->alpha.GetValueFloor());
    }
}

void TROLLRUN::EXPLODERLIST::ClearAll()
{
    if (head) {
        head->DeleteAllSubNodes();
        delete head;
        head = nullptr;
    }
}
