/* Starts the library with two layers, copies a pixel through them and closes it again. */
#include <stdio.h>
#include <string.h>

#include <korvex/headless.h> /* the earlier name still works */
#include <korvex/korvex.h>
#include <korvex/machine_controls.h>

int main(void) {
    char message[33] = {0};
    if (lib_init(2, 0, 0) != 0) {
        lib_error_text(message);
        fprintf(stderr, "consumer: %s\n", message);
        return 1;
    }
    layer_address(1)[320 * 10 + 10] = 42;
    layer_copy(1, 2);
    layer_copy(2, 0);
    int ok = layer_address(0)[320 * 10 + 10] == 42 && lib_version() == 0x013D &&
             strncmp(lib_id(), "Korvex v1.61", 12) == 0;
    /* A key pressed through the machine controls, named as the public header names it. */
    keyboard_install();
    headless_key_press(KVX_KEY_ESC, 0);
    ok = ok && key_down(KVX_KEY_ESC) == -1;
    keyboard_remove();
    lib_close();
    printf("consumer: %s\n", ok ? "ok" : "wrong pixel");
    return ok ? 0 : 1;
}
