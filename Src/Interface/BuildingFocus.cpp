/*
 * Turns the camera to a building's object and then clicks the object; neither happens while the
 * camera follows something or without an object.
 */
#include "Interface/BuildingFocus.h"

#include "Economy/Building.h"
#include "Economy/BuildingObject.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"

void LookAtBuilding(Building& building)
{
    if (gptGameCamera && gptGameCamera->GetFollowObject())
        return;
    if (BuildingObject* object = building.GetObject()) {
        if (gptGameSession)
            gptGameSession->FocusCameraOn(object);
        object->OnClick();
    }
}
