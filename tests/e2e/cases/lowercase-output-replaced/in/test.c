/* Defines one global integer, which starts at zero through static storage. */
int old_file;
