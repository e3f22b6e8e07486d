// Velora sample car with a four-link rigid rear axle: chassis, two front
// uprights with independently suspended wheels, and one axle that carries
// both rear wheels. The axle is held by two lower trailing links, a central
// upper link and a track bar across the car, so it moves up and down and
// rolls.
// Axes: x to the left, y up, z forward; metres, kilograms, kg m^2.
// Every point is a world point of the car as placed here, resting with its
// wheel centres at the tyre radius (0.32) above the ground plane y = 0.
// Each wheel turns on its carrier about a joint and a hinge along x.

// The chassis.
[BODY]
name=body mass=1100 inertia=(1500,1650,450)
pos=(0,0.45,0)

// The front uprights (wheel carriers).
[BODY]
name=fl_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(0.7,0.32,1.3)

[BODY]
name=fr_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(-0.7,0.32,1.3)

// The rear axle beam.
[BODY]
name=rear_axle mass=60 inertia=(8,8,0.5)
pos=(0,0.32,-1.3)

// The wheels.
[BODY]
name=fl_wheel mass=20 inertia=(1,0.6,0.6)
pos=(0.8,0.32,1.3)

[BODY]
name=fr_wheel mass=20 inertia=(1,0.6,0.6)
pos=(-0.8,0.32,1.3)

[BODY]
name=rl_wheel mass=20 inertia=(1,0.6,0.6)
pos=(0.8,0.32,-1.3)

[BODY]
name=rr_wheel mass=20 inertia=(1,0.6,0.6)
pos=(-0.8,0.32,-1.3)

// Wheel bearings: a joint at the wheel centre and a hinge about the axle.
[JOINT&HINGE]
name=rl_hub posbody=rl_wheel negbody=rear_axle
pos=rl_wheel axis=(1,0,0)

[JOINT&HINGE]
name=rr_hub posbody=rr_wheel negbody=rear_axle
pos=rr_wheel axis=(1,0,0)

[JOINT&HINGE]
name=fl_hub posbody=fl_wheel negbody=fl_spindle
pos=fl_wheel axis=(1,0,0)

[JOINT&HINGE]
name=fr_hub posbody=fr_wheel negbody=fr_spindle
pos=fr_wheel axis=(1,0,0)

// The axle location: two trailing links, an upper link and a track bar.
[BAR]
name=rl_trailing posbody=rear_axle negbody=body
pos=(0.55,0.2,-1.3) neg=(0.55,0.22,-0.75)

[BAR]
name=rr_trailing posbody=rear_axle negbody=body
pos=(-0.55,0.2,-1.3) neg=(-0.55,0.22,-0.75)

[BAR]
name=upper_link posbody=rear_axle negbody=body
pos=(0,0.48,-1.3) neg=(0,0.5,-0.85)

[BAR]
name=track_bar posbody=rear_axle negbody=body
pos=(0.55,0.36,-1.3) neg=(-0.55,0.4,-1.3)

// Front left corner: upper wishbone, lower wishbone, steering link.
[BAR]
name=fl_upper_fore posbody=fl_spindle negbody=body
pos=(0.66,0.52,1.3) neg=(0.34,0.48,1.52)

[BAR]
name=fl_upper_aft posbody=fl_spindle negbody=body
pos=(0.66,0.52,1.3) neg=(0.34,0.48,1.08)

[BAR]
name=fl_lower_fore posbody=fl_spindle negbody=body
pos=(0.72,0.14,1.3) neg=(0.26,0.16,1.56)

[BAR]
name=fl_lower_aft posbody=fl_spindle negbody=body
pos=(0.72,0.14,1.3) neg=(0.26,0.16,1.04)

[BAR]
name=fl_steering posbody=fl_spindle negbody=body
pos=(0.7,0.3,1.15) neg=(0.28,0.3,1.15)

// Front right corner.
[BAR]
name=fr_upper_fore posbody=fr_spindle negbody=body
pos=(-0.66,0.52,1.3) neg=(-0.34,0.48,1.52)

[BAR]
name=fr_upper_aft posbody=fr_spindle negbody=body
pos=(-0.66,0.52,1.3) neg=(-0.34,0.48,1.08)

[BAR]
name=fr_lower_fore posbody=fr_spindle negbody=body
pos=(-0.72,0.14,1.3) neg=(-0.26,0.16,1.56)

[BAR]
name=fr_lower_aft posbody=fr_spindle negbody=body
pos=(-0.72,0.14,1.3) neg=(-0.26,0.16,1.04)

[BAR]
name=fr_steering posbody=fr_spindle negbody=body
pos=(-0.7,0.3,1.15) neg=(-0.28,0.3,1.15)
