// The database subsystem: schema, structure check and upgrade, new files, shared procedures.
