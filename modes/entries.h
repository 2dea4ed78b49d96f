// How the Modes list and the choosers open the measurement modes: the start column of the screen
// table. Each sets the bytes of its first screen and draws it.
#pragma once

void startCpdChooser();
void startLeakageSetup();
void enterFwdAnalyzer();
void enterRtnAnalyzer();
void enterTdr();
