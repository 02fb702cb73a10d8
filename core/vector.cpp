#include "core/vector.h"

#include "core/timer.h"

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
        if (value >= maxValue)
            value = value - maxValue + resetValue;
        else if (value <= minValue)
            value = value - minValue + resetValue;
    } else if (stoppingAtBoundry) {
        if (value >= maxValue)
            ups = 0;
        else if (value <= minValue)
            ups = 0;
    }
}

VECTOR_LIST::VECTOR_LIST() : head(nullptr) {}

VECTOR_LIST::~VECTOR_LIST()
{
    while (head)
        RemoveTail();
}

void VECTOR_LIST::AddVector(VECTOR* v)
{
    VECTOR_NODE** link = &head;
    while (*link) {
        if ((*link)->vector == v)
            return;
        link = &(*link)->next;
    }
    *link = new VECTOR_NODE{nullptr, v};
}

void VECTOR_LIST::RemoveVector(VECTOR* v)
{
    for (VECTOR_NODE** link = &head; *link; link = &(*link)->next) {
        if ((*link)->vector == v) {
            VECTOR_NODE* dead = *link;
            *link = dead->next;
            delete dead;
            return;
        }
    }
}

void VECTOR_LIST::RemoveTail()
{
    if (!head)
        return;
    VECTOR_NODE** link = &head;
    while ((*link)->next)
        link = &(*link)->next;
    delete *link;
    *link = nullptr;
}

// The frame time is the same for every value of a flip: taken once, not once a value.
void VECTOR_LIST::UpdateAll()
{
    const double dt = FrameTime();
    for (VECTOR_NODE* node = head; node; node = node->next)
        node->vector->Update(dt);
}

void UpdateAllVectors()
{
    AllVectors.UpdateAll();
}
