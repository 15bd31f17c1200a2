// Keeps a library target valid while its folders are empty.
