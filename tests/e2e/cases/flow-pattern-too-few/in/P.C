int old_file;
