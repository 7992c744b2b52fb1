#pragma once
// The Qt implementation of the port: it acts on the one window bound to it.

class Form1;

void bindServicesTo(Form1* window);
void unbindServicesFrom(Form1* window);
