/*
 * Passes one listener pointer, unchecked, to positions 44 and 302, plus 184 for exports, and null
 * to the other positions.
 */
#include "sdk/listener_registration.h"

void RunListenerRegistration(Vidrex& vidrex, IAppListener* listener, ListenerRole role) {
    vidrex.Op44(listener);
    vidrex.Op68(nullptr);
    vidrex.Op69(nullptr);
    vidrex.Op302(listener);
    if (role == ListenerRole::Export) {
        vidrex.SetExportListener(listener);
    }
    vidrex.Op304(nullptr, 1);
    vidrex.Op303(nullptr);
    vidrex.Op362(nullptr);
    vidrex.Op366(nullptr);
}
