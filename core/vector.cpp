/*
 * Moves registered scalars on by speed times frame time and keeps the list of them. A VECTOR
 * enters and leaves AllVectors through its own methods, its flag guarding against doing either
 * twice, and its destructor takes it off so that no dead address is stepped. A removal unlinks and
 * frees the node at once but only nulls the array entry, so UpdateAll has to close up the nulls
 * before it steps the rest.
 */
#include "core/vector.h"

#include "core/timer.h"

#include <algorithm>

VECTOR_LIST AllVectors;

VECTOR::VECTOR()
    : onProcessingList(false), value(0.0), ups(1.0), minValue(0.0), maxValue(0.0),
      resettingAtBoundry(false), resetValue(0.0), stoppingAtBoundry(false)
{
}

VECTOR::~VECTOR()
{
    if (onProcessingList)
        RemoveFromProcessingList();
}

void VECTOR::AddToProcessingList()
{
    if (!onProcessingList)
        AllVectors.AddVector(this);
    onProcessingList = true;
}

void VECTOR::RemoveFromProcessingList()
{
    if (onProcessingList)
        AllVectors.RemoveVector(this);
    onProcessingList = false;
}

void VECTOR::EnableResettingAtBoundry(bool on)
{
    resettingAtBoundry = on;
    if (on)
        stoppingAtBoundry = false;
}

void VECTOR::EnableStoppingAtBoundry(bool on)
{
    stoppingAtBoundry = on;
    if (on)
        resettingAtBoundry = false;
}

void VECTOR::Update() { Update(FrameTime()); }

void VECTOR::Update(double dt)
{
    value = value + ups * dt;
    if (resettingAtBoundry) {
        // The overshoot is carried over: with a maximum of 10 and a reset value of 0, 10.5 goes on
        // from 0.5.
        if (value >= maxValue)
            value = value - maxValue + resetValue;
        else if (value <= minValue)
            value = value - minValue + resetValue;
    } else if (stoppingAtBoundry) {
        // Only the speed is zeroed; the value is not pulled back, so 10.5 stays 10.5 under a
        // maximum of 10.
        if (value >= maxValue)
            ups = 0;
        else if (value <= minValue)
            ups = 0;
    }
}

VECTOR_LIST::VECTOR_LIST() : head(nullptr), tail(nullptr), removed(0) {}

VECTOR_LIST::~VECTOR_LIST()
{
    while (head)
        RemoveTail();
}

void VECTOR_LIST::AddVector(VECTOR* v)
{
    if (std::find(stepped.begin(), stepped.end(), v) != stepped.end())
        return;
    VECTOR_NODE* node = new VECTOR_NODE{nullptr, v};
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    stepped.push_back(v);
}

void VECTOR_LIST::RemoveVector(VECTOR* v)
{
    VECTOR_NODE* before = nullptr;
    // link is the pointer that leads to the node, so the head is unlinked like any other. A VECTOR
    // that is not listed changes nothing.
    for (VECTOR_NODE** link = &head; *link; before = *link, link = &(*link)->next) {
        if ((*link)->vector == v) {
            VECTOR_NODE* dead = *link;
            *link = dead->next;
            // before is null when the only node goes, which leaves head and tail both null.
            if (dead == tail)
                tail = before;
            delete dead;
            *std::find(stepped.begin(), stepped.end(), v) = nullptr;
            ++removed;
            return;
        }
    }
}

void VECTOR_LIST::RemoveTail()
{
    if (!head)
        return;
    VECTOR_NODE* before = nullptr;
    VECTOR_NODE** link = &head;
    // Nodes link forward only, so finding the one before the tail takes a walk from the head.
    while ((*link)->next) {
        before = *link;
        link = &(*link)->next;
    }
    // The tail's VECTOR is the last one in the array that is not a removed one's null.
    auto last = std::find(stepped.rbegin(), stepped.rend(), (*link)->vector);
    *last = nullptr;
    ++removed;
    delete *link;
    *link = nullptr;
    tail = before;
}

// The frame time is the same for every value of a flip: taken once, not once a value. The nulls of
// values removed since the last flip are closed up first, keeping the order.
void VECTOR_LIST::UpdateAll()
{
    if (removed) {
        stepped.erase(std::remove(stepped.begin(), stepped.end(), nullptr), stepped.end());
        removed = 0;
    }
    const double dt = FrameTime();
    for (VECTOR* v : stepped)
        v->Update(dt);
}

void UpdateAllVectors()
{
    AllVectors.UpdateAll();
}
