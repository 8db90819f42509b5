/*
 * Start hands straight over to the base component and adds nothing.
 */
#include "story/DeactivateForTobin290.h"

void DeactivateForTobin290::Start() {
    KorvMono::Start();
}
