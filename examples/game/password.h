/* The datafile's password: it keeps the assets from casual eyes only and is no secret. The
 * build reads it from here for `korvex pack`. */
#define STARFALL_PASSWORD "NIGHTSKY"
