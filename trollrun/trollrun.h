// TROLLRUN: the troll run's record, constructed once by main before any library starts, so its
// constructor touches nothing.
#pragma once

class TROLLRUN {
public:
    TROLLRUN() = default;
    ~TROLLRUN() = default;
    TROLLRUN(const TROLLRUN&) = delete;
    TROLLRUN& operator=(const TROLLRUN&) = delete;

    // Plays one complete run and returns to the menu; the run itself is not built yet.
    void DoTrollRun() {}
};
