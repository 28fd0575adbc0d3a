/* held_resolver.c: a getaddrinfo for LD_PRELOAD that holds some lookups until the test lets go.
 *
 * A lookup of a name ending in ".held.invalid" appends the name to the file "asked" in the
 * folder named by TINTORIX_HELD_LOOKUPS, then waits until a file "release-<name>" appears
 * there (or forever) and answers that the name is not found, as a stalled DNS server would.
 * Every other name goes to the C library's own getaddrinfo. A frame or a quit that waited on
 * such a lookup would never end, so the tests show that neither does without a clock. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netdb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef int (*getaddrinfo_fn)(const char*, const char*, const struct addrinfo*, struct addrinfo**);

static int held(const char* node) {
  const char* suffix = ".held.invalid";
  size_t n, s = strlen(suffix);
  if (!node) return 0;
  n = strlen(node);
  return n > s && strcmp(node + n - s, suffix) == 0 && getenv("TINTORIX_HELD_LOOKUPS") != NULL;
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
  if (held(node)) {
    const char* dir = getenv("TINTORIX_HELD_LOOKUPS");
    char path[4096];
    struct timespec pause = {0, 5 * 1000 * 1000};
    FILE* asked;
    snprintf(path, sizeof path, "%s/asked", dir);
    asked = fopen(path, "a");
    if (asked) {
      fprintf(asked, "%s\n", node);
      fclose(asked);
    }
    snprintf(path, sizeof path, "%s/release-%s", dir, node);
    while (access(path, F_OK) != 0) nanosleep(&pause, NULL);
    return EAI_NONAME;
  }
  getaddrinfo_fn next = (getaddrinfo_fn)dlsym(RTLD_NEXT, "getaddrinfo");
  return next ? next(node, service, hints, res) : EAI_FAIL;
}
