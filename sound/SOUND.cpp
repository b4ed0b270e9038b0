// Placeholder: the sound bank lands with the sound work.
#include "sound/sound.h"

int InitSound(WindowHandle) {
    return 0;
}
int PlaySoundType(sound_type) {
    return 0;
}
