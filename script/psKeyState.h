#pragma once
// The Qt answer of IsKeyDown: Shift, Control and Alt from the keyboard's modifiers, any other
// key from the presses and releases an application event filter has seen (focus loss clears).

// Installs the event filter on the application and the hook; calling it again does nothing.
void InstallKeyStateHook();
// The Qt key of a virtual-key code, 0 when there is none.
int QtKeyOfVirtualKey(int VirtualKey);
