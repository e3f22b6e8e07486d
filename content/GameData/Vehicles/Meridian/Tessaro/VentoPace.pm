// Tessaro Vento Pace Car: suspension model (read by the physics core)
