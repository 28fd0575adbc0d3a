/* slow_resolver.c: a getaddrinfo for LD_PRELOAD that takes its time over some names.
 *
 * A name "slowN.invalid" (N whole seconds, 6 when absent) sleeps N seconds and then is not
 * found, as a stalled DNS server would answer; every other name goes to the C library's own
 * getaddrinfo. Tests use it to show that no frame of the game waits on a name lookup. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef int (*getaddrinfo_fn)(const char*, const char*, const struct addrinfo*, struct addrinfo**);

static int slow_seconds(const char* node) {
  const char* suffix = ".invalid";
  size_t n, s = strlen(suffix);
  if (!node || strncmp(node, "slow", 4) != 0) return -1;
  n = strlen(node);
  if (n < 4 + s || strcmp(node + n - s, suffix) != 0) return -1;
  if (n == 4 + s) return 6;
  return atoi(node + 4);
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
  const int seconds = slow_seconds(node);
  if (seconds >= 0) {
    struct timespec t = {seconds, 0};
    while (nanosleep(&t, &t) != 0) {
    }
    return EAI_NONAME;
  }
  getaddrinfo_fn next = (getaddrinfo_fn)dlsym(RTLD_NEXT, "getaddrinfo");
  return next ? next(node, service, hints, res) : EAI_FAIL;
}
