// VECTOR: one animated scalar that moves by a speed in units per second while it is registered in
// AllVectors, which FlipScreen steps once per frame. Bounds can wrap it around or stop it.
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

// A double truncated toward zero to an int, held at INT_MIN or INT_MAX beyond int's range (a frame
// hours long moves a value that far) and 0 for NaN, where a plain conversion is undefined.
inline int SaturatedInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0)
        return INT_MAX;
    if (v <= -2147483649.0)
        return INT_MIN;
    return static_cast<int>(v);
}

class VECTOR {
public:
    VECTOR();
    ~VECTOR();
    // The list holds its address, so a VECTOR is never copied or moved.
    VECTOR(const VECTOR&) = delete;
    VECTOR& operator=(const VECTOR&) = delete;

    void AddToProcessingList();
    void RemoveFromProcessingList();
    void Update();           // by the frame time (FrameTime)
    void Update(double dt);  // by dt seconds

    double GetValue() const { return value; }
    int GetValueFloor() const { return SaturatedInt(value); }  // truncates toward zero
    void SetValue(double v) { value = v; }
    void SetValue(int v) { value = v; }
    void SetUPS(double v) { ups = v; }
    double GetUPS() const { return ups; }
    void SetMin(double v) { minValue = v; }
    void SetMax(double v) { maxValue = v; }
    void EnableResettingAtBoundry(bool on);
    void SetResetValue(double v) { resetValue = v; }
    void EnableStoppingAtBoundry(bool on);

    bool IsOnProcessingList() const { return onProcessingList; }

private:
    bool onProcessingList;
    double value;
    double ups;
    double minValue;
    double maxValue;
    bool resettingAtBoundry;
    double resetValue;
    bool stoppingAtBoundry;
};

// The registered VECTORs in registration order; the list owns its nodes, not the VECTORs. Beside the
// nodes it keeps the same VECTORs in one array, which the flip steps: a frame steps thousands of
// values, and walking them in an array does not wait on each node's link to find the next.
class VECTOR_LIST {
public:
    struct VECTOR_NODE {
        VECTOR_NODE* next;
        VECTOR* vector;
    };

    VECTOR_LIST();
    ~VECTOR_LIST();
    VECTOR_LIST(const VECTOR_LIST&) = delete;
    VECTOR_LIST& operator=(const VECTOR_LIST&) = delete;

    void AddVector(VECTOR* v);
    void RemoveVector(VECTOR* v);
    void RemoveTail();
    void UpdateAll();

    const VECTOR_NODE* Head() const { return head; }

private:
    VECTOR_NODE* head;
    VECTOR_NODE* tail;
    // The nodes' VECTORs in the same order; a removed one leaves a null until the next UpdateAll.
    std::vector<VECTOR*> stepped;
    std::size_t removed;
};

extern VECTOR_LIST AllVectors;

void UpdateAllVectors();
