// A host that records what the instrument asks of it; tests fire the timers themselves.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/host.h"

struct FakeHost : Host {
    std::map<int, int> running;  // timer id -> period, ms
    std::vector<std::string> log;
    int presents = 0;

    FakeHost() { setHost(this); }
    ~FakeHost() override { setHost(nullptr); }
    void presentLcd() override { ++presents; }
    void drawKey(int key, bool pressed) override { log.push_back((pressed ? "down " : "up ") + std::to_string(key)); }
    void setHandCursor() override {}
    void startTimer(int id, int periodMs) override { running[id] = periodMs; }
    void stopTimer(int id) override { running.erase(id); }
    bool isRunning(int id) const { return running.count(id) != 0; }
};
