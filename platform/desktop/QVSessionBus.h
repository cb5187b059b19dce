#pragma once

// Keeps the process from autolaunching a D-Bus session bus (a bus daemon
// that would outlive it): call before the application object exists. With
// DBUS_SESSION_BUS_ADDRESS set nothing changes; otherwise the user's bus in
// $XDG_RUNTIME_DIR/bus is named when there is one, else an address no bus can
// have, so that the features needing a bus are skipped quietly. Answers
// whether a session bus may be reachable.
bool QVPreventSessionBusAutolaunch();
