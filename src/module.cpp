// libMediaControl: the subsystems' libraries are linked in whole; this file
// only gives the module a translation unit of its own.
