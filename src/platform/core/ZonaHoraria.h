#pragma once

// Without TZ, glibc reads the zone file's status again at every conversion to local time (a system
// call for each date and time the program builds: seconds over a long listing or a large recordset).
// Naming the same zone file in TZ makes it read once. Called at the start of a process, before any
// thread runs (the environment is not to be changed while another thread reads it); it changes
// nothing when TZ is already set, or when the system has no zone file.
void ZonaHorariaLeidaUnaVez();
