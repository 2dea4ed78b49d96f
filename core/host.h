// What the instrument needs from whatever shows it: a window, or the headless script runner.
#pragma once

class Host {
public:
    virtual ~Host() = default;
    virtual void presentLcd() = 0;                    // show LcdFrame
    virtual void drawKey(int key, bool pressed) = 0;  // the key's pressed or released picture
    virtual void setHandCursor() = 0;
    virtual void startTimer(int id, int periodMs) = 0;  // periodic; restarts a running timer
    virtual void stopTimer(int id) = 0;
};

void setHost(Host* host);
Host& host();
