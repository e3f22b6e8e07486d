// Arvane A9 GT: suspension model (read by the physics core)
