// The first screens of the measurement modes, entered from the Modes list and the choosers.
#pragma once

void drawCpdChooser();
void drawLeakageSetup();
void enterFwdAnalyzer();
void enterRtnAnalyzer();
void enterTdr();
