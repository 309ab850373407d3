// The eight scene blocks. Each runs its scene's set-up (song time, lights, fog, clear colour,
// camera and the scene's own values), draws its geometry into the scene target and runs its
// post-processing passes, which end in the window. The render procedure presents the frame.
//
// OpenGL state runs on from one block to the next: no block restores what it changed.
#pragma once

void runIntroScene();     // 0: landscape, star, logo, the incoming train; titles
void runTowerScene();     // 1: the tower at night
void runTunnelScene();    // 2: the standing train, scrolling rails and wobbling rings
void runRoadScene3();     // 3: the train on its track through the white land
void runRoadScene4();     // 4: the track alone
void runRoadEndScene();   // 5: the train runs off the track's end and falls
void runEndingScene();    // 6: the two ending images
void runGreetingsScene(); // 7: the building and the greetings; the show ends here
